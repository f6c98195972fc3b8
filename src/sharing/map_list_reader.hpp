#pragma once
// Reading the map server's list replies: items each followed by a terminator ("^" names and
// authors, "&" links and like counts, "*" ids).
#include <cstdint>
#include <string>
#include <vector>

namespace cw {

inline constexpr char NameTerminator = '^';
inline constexpr char LinkTerminator = '&';
inline constexpr char IdTerminator = '*';
inline constexpr char LikeTerminator = '&';
inline constexpr char AuthorTerminator = '^';

// The pieces before each terminator, used as they are; text after the last one is dropped.
std::vector<std::string> ReadTextList(const std::string& body, char terminator);

// Decimal 32-bit numbers, blanks around the digits and a leading sign allowed. An item that is
// not such a number ends the reading: the numbers before it are kept and the error is logged.
// logItems writes each item's text to the log before it is read (the ids list does).
std::vector<std::int32_t> ReadNumberList(const std::string& body, char terminator, bool logItems = false);

}  // namespace cw
