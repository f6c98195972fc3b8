/*
 * Encodes text byte by byte, joins a form's text fields into pairs from it, and hangs the result
 * on a url as its query.
 */
#include "platform/net/url_encoding.hpp"

namespace cw {
namespace {

bool keptAsIs(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '*' || c == '-' ||
         c == '.' || c == '_';
}

}  // namespace

std::string FormUrlEncode(std::string_view text) {
  static constexpr char HEX[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    // Where char is signed, a byte such as 0xC3 is negative, and its shift would index outside
    // HEX.
    const auto c = static_cast<unsigned char>(ch);
    if (keptAsIs(c)) {
      out.push_back(ch);
    } else if (c == ' ') {
      out.push_back('+');
    } else {
      // High nibble first: the byte 0xC3 becomes "%C3".
      out.push_back('%');
      out.push_back(HEX[c >> 4]);
      out.push_back(HEX[c & 0x0F]);
    }
  }
  return out;
}

std::string EncodeUrlEncodedForm(const HttpForm& form) {
  std::string out;
  for (const FormPart& part : form.parts()) {
    if (part.isFile()) continue;
    if (!out.empty()) out.push_back('&');
    out += FormUrlEncode(part.name);
    out.push_back('=');
    out += FormUrlEncode(part.value);
  }
  return out;
}

std::string AppendQuery(std::string url, const HttpForm& form) {
  const std::string query = EncodeUrlEncodedForm(form);
  if (query.empty()) return url;
  // "/a" gets "?", "/a?x=1" gets "&", and "/a?" or "/a?x=1&" needs neither.
  if (url.find('?') == std::string::npos) {
    url.push_back('?');
  } else if (url.back() != '?' && url.back() != '&') {
    url.push_back('&');
  }
  return url + query;
}

}  // namespace cw
