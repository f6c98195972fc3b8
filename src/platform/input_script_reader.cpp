// Reads input scripts. Every fault is a message naming its line; nothing a file holds can
// make the reader throw, crash or take more than the bounds in input_script.hpp allow.
#include <charconv>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <system_error>

#include "platform/input_script.hpp"
#include "platform/input_script_words.hpp"
#include "platform/key_names.hpp"

namespace cw {
namespace {

using namespace input_script;

// A word of a line; a quoted name keeps its text decoded and its "=value", if any, apart.
struct Word {
  // A view into the caller's text, quotes and value included, so a Word must not outlive that
  // text.
  std::string_view raw;
  std::string name;
  bool quoted = false;
  std::optional<std::string_view> value;
};

struct Words {
  std::vector<Word> list;
  // Set when a comment mark ends the line; frameLine needs it to tell comment-only lines from
  // blank ones.
  bool comment = false;
};

using Fault = std::optional<std::string>;

bool isSpace(char c) { return c == ' ' || c == '\t'; }
bool endsWord(char c) { return isSpace(c) || c == COMMENT_MARK; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Value of the digit in either case, or -1, which callers use as the test for a valid digit.
int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string shownWord(std::string_view text) { return "'" + Shown(text) + "'"; }

// The quoted name starting at line[i], which is '"'; i ends after it.
Fault readQuoted(std::string_view line, std::size_t& i, std::string& name) {
  ++i;
  while (true) {
    if (i >= line.size()) return "a quoted name is not closed";
    const char c = line[i];
    if (c == '"') {
      ++i;
      break;
    }
    if (c == '\\') {
      const char e = i + 1 < line.size() ? line[i + 1] : '\0';
      if (e == '"' || e == '\\') {
        name += e;
        i += 2;
      } else if (e == 'x' && i + 3 < line.size() && hexDigit(line[i + 2]) >= 0 && hexDigit(line[i + 3]) >= 0) {
        // Both digits are needed: \x41 gives 4 * 16 + 1 = 65, the letter A.
        name += static_cast<char>(hexDigit(line[i + 2]) * 16 + hexDigit(line[i + 3]));
        i += 4;
      } else {
        return "unknown escape in a quoted name (write \\\", \\\\ or \\xHH)";
      }
      continue;
    }
    // Without the cast, bytes from 0x80 up would be negative where char is signed, and UTF-8 names
    // would be refused as control characters.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return "a control character in a quoted name (write it as \\xHH)";
    name += c;
    ++i;
  }
  // Measured after decoding, so an escape such as \x41 counts as one.
  if (name.size() > MAX_INPUT_NAME) return "a name longer than " + std::to_string(MAX_INPUT_NAME) + " characters";
  return std::nullopt;
}

// Splits at spaces, tabs and the comment mark, except inside quotes, where these belong to the
// name. On a fault, words keeps what was split before it.
Fault splitWords(std::string_view line, Words& words) {
  std::size_t i = 0;
  while (i < line.size()) {
    if (isSpace(line[i])) {
      ++i;
      continue;
    }
    if (line[i] == COMMENT_MARK) {
      words.comment = true;
      break;
    }
    const std::size_t start = i;
    Word word;
    if (line[i] == '"') {
      word.quoted = true;
      if (Fault fault = readQuoted(line, i, word.name)) return fault;
      if (i < line.size() && line[i] == '=') {
        const std::size_t valueStart = ++i;
        while (i < line.size() && !endsWord(line[i])) ++i;
        // An empty value is still a value: "Jump"= goes on to the axis code and is refused there
        // as no number, instead of holding the button.
        word.value = line.substr(valueStart, i - valueStart);
      } else if (i < line.size() && !endsWord(line[i])) {
        return "text right after the quoted name " + QuoteName(word.name) + " (a space or '=' should follow)";
      }
    } else {
      while (i < line.size() && !endsWord(line[i])) ++i;
    }
    word.raw = line.substr(start, i - start);
    words.list.push_back(std::move(word));
  }
  return std::nullopt;
}

bool hasTouch(const std::vector<TouchPoint>& touches, int id) {
  for (const TouchPoint& t : touches) {
    if (t.id == id) return true;
  }
  return false;
}

// Reads one text from top to bottom. The pointer and the fingers of the last accepted frame carry
// over between lines, so an instance serves a single Run.
class Reader {
 public:
  InputScriptResult Run(std::string_view text) {
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    // Some editors put this mark first; left in, it would become part of the header word and fail
    // the match.
    if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
    if (text.empty()) return fail(1, "the file is empty, not an input script");
    int number = 0;
    std::size_t at = 0;
    while (at < text.size()) {
      const std::size_t newline = text.find('\n', at);
      std::string_view line = text.substr(at, newline == std::string_view::npos ? std::string_view::npos : newline - at);
      // A newline at the end of the text opens no further line, so a file ending in one gets no
      // extra frame.
      at = newline == std::string_view::npos ? text.size() : newline + 1;
      ++number;
      // Takes CRLF files too; otherwise the return would stick to the last word of the line.
      if (line.ends_with('\r')) line.remove_suffix(1);
      if (line.size() > MAX_INPUT_SCRIPT_LINE) {
        return fail(number, "the line is longer than " + std::to_string(MAX_INPUT_SCRIPT_LINE) + " characters");
      }
      if (Fault fault = number == 1 ? header(line) : frameLine(line)) return fail(number, *fault);
    }
    InputScriptResult result;
    result.script = std::move(script_);
    return result;
  }

 private:
  static InputScriptResult fail(int line, const std::string& message) {
    InputScriptResult result;
    result.line = line;
    result.error = "line " + std::to_string(line) + ": " + message;
    return result;
  }

  static Fault header(std::string_view line) {
    Words words;
    // A split fault, a missing word and a wrong one get the same message. A comment after the
    // version is accepted.
    if (splitWords(line, words) || words.list.size() != 2 || words.list[0].raw != HEADER_WORD) {
      return "not an input script (its first line should be \"" + std::string(INPUT_SCRIPT_HEADER) + "\")";
    }
    const std::string_view version = words.list[1].raw;
    if (version == std::to_string(INPUT_SCRIPT_VERSION)) return std::nullopt;
    return "the input script has version " + shownWord(version) + "; this game reads version " +
           std::to_string(INPUT_SCRIPT_VERSION);
  }

  Fault frameLine(std::string_view line) {
    Words words;
    if (Fault fault = splitWords(line, words)) return fault;
    // Comment lines add no frame, while a blank line goes on as a frame with nothing held, and is
    // refused if a finger is still down.
    if (words.list.empty() && words.comment) return std::nullopt;

    InputFrame frame;
    // A line that does not place the pointer leaves it where the line before had it.
    frame.mousePosition = mouse_;
    bool placed = false;
    std::optional<long long> repeat;
    std::set<int> mentioned;
    for (const Word& word : words.list) {
      if (word.quoted) {
        if (!word.value) {
          frame.HoldButton(word.name);
        } else if (Fault fault = axis(frame, word.name, *word.value)) {
          return fault;
        }
        continue;
      }
      const std::string_view raw = word.raw;
      // The tests run in order and the first match wins, so the general name=value form comes
      // last, after the words with a fixed shape.
      if (const auto count = RepeatOfWord(raw)) {
        if (repeat) return std::string("two repeat counts on one line");
        if (*count < 1) return "the repeat count " + shownWord(raw) + " is less than x1";
        if (*count > MAX_INPUT_SCRIPT_FRAMES) return "the repeat count " + shownWord(raw) + " is longer than any script may be";
        // Within 1 to MAX_INPUT_SCRIPT_FRAMES by now, so the narrowing to int below loses nothing.
        repeat = *count;
      } else if (const auto key = KeyFromName(raw)) {
        frame.Hold(*key);
      } else if (const auto mouseButton = MouseButtonOfWord(raw)) {
        frame.HoldMouseButton(*mouseButton);
      } else if (raw == LOCKED_WORD) {
        frame.pointerLocked = true;
      } else if (raw.starts_with(MOUSE_AT)) {
        const auto point = ParsePoint(raw.substr(MOUSE_AT.size()));
        if (!point) return shownWord(raw) + " is no pointer position (write mouse@X,Y)";
        if (placed) return std::string("the pointer is placed twice on one line");
        frame.mousePosition = *point;
        placed = true;
      } else if (raw.starts_with(TOUCH_WORD) && raw.size() > TOUCH_WORD.size() &&
                 (isDigit(raw[TOUCH_WORD.size()]) || raw[TOUCH_WORD.size()] == '-')) {
        if (Fault fault = touch(frame, raw, mentioned)) return fault;
      } else if (const auto equals = raw.find('='); equals != std::string_view::npos) {
        // Touch words were taken out above, so touch0=1 never gets here as an axis and needs
        // quotes; touchy=1 does get here.
        const std::string_view name = raw.substr(0, equals);
        if (!IsBareName(name)) return "the axis name " + shownWord(name) + " needs quotes, like \"Mouse X\"=0.5";
        if (Fault fault = axis(frame, std::string(name), raw.substr(equals + 1))) return fault;
      } else {
        return "unknown key " + shownWord(raw) + " (key names are those of the game's Key list; named buttons are quoted, like \"Jump\")";
      }
    }
    // Fingers do not carry over silently: after touch0:down@200,100 the next frame line must
    // mention touch 0, by move or up, or it is refused. A forgotten lift is thus reported rather
    // than holding the finger down.
    for (const TouchPoint& before : touches_) {
      if (!mentioned.count(before.id)) {
        const std::string id = std::to_string(before.id);
        return "touch " + id + " is still down from the line before: move it with touch" + id +
               ":move@X,Y or lift it with touch" + id + ":up";
      }
    }
    // A line with no count adds one frame. Append checks the total, so two counts that are fine
    // alone can still be too long together.
    if (!script_.Append(frame, static_cast<int>(repeat.value_or(1)))) {
      return "the script would be longer than " + std::to_string(MAX_INPUT_SCRIPT_FRAMES) + " frames";
    }
    mouse_ = frame.mousePosition;
    // Fingers lifted on this line are absent from the frame, so they count as up for the next one.
    touches_ = frame.touches;
    return std::nullopt;
  }

  static Fault axis(InputFrame& frame, const std::string& name, std::string_view text) {
    if (name.size() > MAX_INPUT_NAME) return "an axis name longer than " + std::to_string(MAX_INPUT_NAME) + " characters";
    const auto value = ParseNumber(text);
    if (!value) return shownWord(text) + " is no number (axis " + AxisNameWord(name) + ")";
    if (frame.axes.count(name)) return "the axis " + AxisNameWord(name) + " is set twice on one line";
    frame.SetAxis(name, *value);
    return std::nullopt;
  }

  // touch<id>:down@X,Y, touch<id>:move@X,Y or touch<id>:up, checked against the frame before.
  Fault touch(InputFrame& frame, std::string_view raw, std::set<int>& mentioned) const {
    const std::string usage = shownWord(raw) + " is no touch (write touch0:down@X,Y, touch0:move@X,Y or touch0:up)";
    int id = 0;
    const char* begin = raw.data() + TOUCH_WORD.size();
    const char* end = raw.data() + raw.size();
    // Stops at the first character that is no digit, after an optional minus: touch-2:up has id
    // -2, and touch01 is the same finger as touch1.
    const auto [afterId, ec] = std::from_chars(begin, end, id);
    if (ec != std::errc{} || afterId == end || *afterId != ':') return usage;
    std::string_view rest(afterId + 1, static_cast<std::size_t>(end - afterId - 1));
    const auto at = rest.find('@');
    // With down@200,100 the phase is down and the point 200,100. Without an @, substr takes the
    // whole rest, as up needs.
    const std::string_view phase = rest.substr(0, at);
    const std::string name = std::to_string(id);
    // Recorded before the phase is looked at, so putting a finger down and lifting it on one line
    // is a fault.
    if (!mentioned.insert(id).second) return "touch " + name + " appears twice on one line";
    const bool wasDown = hasTouch(touches_, id);
    if (phase == UP_PHASE) {
      if (at != std::string_view::npos) return usage;
      if (!wasDown) return "touch " + name + " is not down, so it cannot be lifted";
      return std::nullopt;
    }
    if ((phase != DOWN_PHASE && phase != MOVE_PHASE) || at == std::string_view::npos) return usage;
    const auto point = ParsePoint(rest.substr(at + 1));
    if (!point) return usage;
    if (phase == DOWN_PHASE && wasDown) return "touch " + name + " is already down: move it with touch" + name + ":move@X,Y";
    if (phase == MOVE_PHASE && !wasDown) return "touch " + name + " is not down: put it down with touch" + name + ":down@X,Y";
    frame.Touch(id, *point);
    return std::nullopt;
  }

  InputScript script_;
  glm::vec2 mouse_{0.0f};
  std::vector<TouchPoint> touches_;  // the fingers down in the frame before
};

}  // namespace

InputScriptResult ParseInputScript(std::string_view text) { return Reader().Run(text); }

InputScriptResult ReadInputScript(const std::filesystem::path& file) {
  InputScriptResult result;
  const std::string name = file.string();
  std::error_code ec;
  if (std::filesystem::is_directory(file, ec)) {
    result.error = name + " is a folder, not an input script";
    return result;
  }
  // Asked before opening, so an oversized file is refused without being read into memory.
  const std::uintmax_t size = std::filesystem::file_size(file, ec);
  if (ec) {
    result.error = "cannot read " + name + ": " + ec.message();
    return result;
  }
  if (size > MAX_INPUT_SCRIPT_BYTES) {
    result.error = name + " is larger than " + std::to_string(MAX_INPUT_SCRIPT_BYTES >> 20) + " MiB, too large for an input script";
    return result;
  }
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  if (in) text << in.rdbuf();
  if (!in) {
    result.error = "cannot read " + name;
    return result;
  }
  result = ParseInputScript(text.str());
  if (!result.ok()) result.error = name + ": " + result.error;
  return result;
}

}  // namespace cw
