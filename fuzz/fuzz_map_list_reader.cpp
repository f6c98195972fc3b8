// List replies come from whatever answers at the map server's address, so reading them must
// survive any bytes. Input: one byte choosing the terminator, then the reply body.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "sharing/map_list_reader.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  static constexpr char terminators[3] = {'^', '&', '*'};
  const char terminator = terminators[data[0] % 3];
  const std::string body(reinterpret_cast<const char*>(data + 1), size - 1);
  const auto items = cw::ReadTextList(body, terminator);
  // Every item was followed by a terminator: items and terminators add up to at most the body.
  std::size_t total = 0;
  for (const auto& item : items) total += item.size() + 1;
  if (total > body.size()) std::abort();
  const auto numbers = cw::ReadNumberList(body, terminator);
  if (numbers.size() > items.size()) std::abort();
  return 0;
}
