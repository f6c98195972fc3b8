/*
 * Splits the map server's list replies into texts or 32-bit numbers. ReadNumberList builds on
 * ReadTextList, so both share one rule: an item counts only once its terminator has been seen.
 */
#include "sharing/map_list_reader.hpp"

#include <charconv>

#include "platform/log.hpp"

namespace cw {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// from_chars accepts neither leading blanks nor "+", so both are removed first.
bool parseNumber(std::string_view text, std::int32_t& out) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return false;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  // The whole text must be used up: "12a" fails although 12 was read, and 2147483648 fails as out
  // of range.
  return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

std::vector<std::string> ReadTextList(const std::string& body, char terminator) {
  std::vector<std::string> items;
  std::size_t start = 0;
  for (std::size_t i = 0; i < body.size(); ++i) {
    if (body[i] != terminator) continue;
    // With "^", "a^b^c" gives "a" and "b", and "^^" gives two empty items, so positions are kept.
    items.push_back(body.substr(start, i - start));
    start = i + 1;
  }
  return items;
}

std::vector<std::int32_t> ReadNumberList(const std::string& body, char terminator, bool logItems) {
  std::vector<std::int32_t> numbers;
  for (const std::string& item : ReadTextList(body, terminator)) {
    if (logItems) Log::Write(item);
    std::int32_t value = 0;
    if (!parseNumber(item, value)) {
      Log::Error("Map list: \"" + item + "\" is not a number; the rest of the reply is dropped");
      // Skipping the bad item instead would move each later number one position down.
      break;
    }
    numbers.push_back(value);
  }
  return numbers;
}

}  // namespace cw
