#pragma once
// The words of the input script format, shared by its reader and its writer so the two
// cannot drift apart.
#include <optional>
#include <string>
#include <string_view>

#include <glm/vec2.hpp>

namespace cw::input_script {

inline constexpr std::string_view HEADER_WORD = "cubeworth-input";
inline constexpr std::string_view LOCKED_WORD = "locked";
inline constexpr std::string_view MOUSE_BUTTON_WORD = "Mouse";  // Mouse0 .. Mouse4
inline constexpr std::string_view MOUSE_AT = "mouse@";
inline constexpr std::string_view TOUCH_WORD = "touch";
inline constexpr std::string_view DOWN_PHASE = "down";
inline constexpr std::string_view MOVE_PHASE = "move";
inline constexpr std::string_view UP_PHASE = "up";
inline constexpr char REPEAT_MARK = 'x';
inline constexpr char COMMENT_MARK = '#';

// Letters, digits and '_', not starting with a digit: a name that needs no quotes as an axis.
bool IsBareName(std::string_view word);
std::optional<int> MouseButtonOfWord(std::string_view word);
std::string MouseButtonWord(int button);
// "x30" as 30; nothing for a word that is no repeat count (the count may still be too small).
std::optional<long long> RepeatOfWord(std::string_view word);

// The shortest text that reads back as the same float.
std::string FormatNumber(float value);
// A whole, finite number; nothing otherwise.
std::optional<float> ParseNumber(std::string_view text);
std::string FormatPoint(glm::vec2 point);
std::optional<glm::vec2> ParsePoint(std::string_view text);

// A name in double quotes; '"', '\' and control characters are escaped.
std::string QuoteName(std::string_view name);
// A name as it is written for an axis: bare when it can be, quoted otherwise (also when it
// would read as a finger, "touch0=1").
std::string AxisNameWord(std::string_view name);
// A piece of a line made safe to show in an error message: short, and printable.
std::string Shown(std::string_view text);

}  // namespace cw::input_script
