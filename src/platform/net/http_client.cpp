/*
 * Builds request values, settles how a form is encoded and turns a reply's bytes into text;
 * nothing here touches the network. The static makers fill an HttpRequest, encoding() then decides
 * from the force flag and the form's parts, and contentType() follows that decision. For a reply,
 * text() asks CharsetOf for the declared charset and sends the body through iconv unless it
 * already counts as UTF-8.
 */
#include "platform/net/http_client.hpp"

#include <iconv.h>

#include <cctype>
#include <cerrno>
#include <utility>

namespace cw {
namespace {

std::string lowerCase(std::string text) {
  // std::tolower is undefined for negative values, which bytes above 0x7F have where char is
  // signed, hence the cast.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string trimmed(const std::string& text) {
  const auto begin = text.find_first_not_of(" \t");
  if (begin == std::string::npos) return {};
  const auto end = text.find_last_not_of(" \t");
  return text.substr(begin, end - begin + 1);
}

bool isUtf8(const std::string& charset) {
  return charset.empty() || charset == "utf-8" || charset == "utf8" || charset == "us-ascii";
}

// Undecodable bytes become U+FFFD, one per byte, so a damaged list reply still splits.
std::string convertToUtf8(const Bytes& bytes, const std::string& charset) {
  iconv_t cd = iconv_open("UTF-8", charset.c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(bytes.begin(), bytes.end());
  std::string out;
  char buffer[4096];
  auto* in = const_cast<char*>(reinterpret_cast<const char*>(bytes.data()));
  std::size_t inLeft = bytes.size();
  while (inLeft > 0) {
    char* outPtr = buffer;
    std::size_t outLeft = sizeof buffer;
    // iconv moves both pointers and both counts itself. E2BIG only says the 4096-byte buffer is
    // full, so the loop goes on with an emptied one. Other failures leave the input at the bad
    // byte, which must be stepped over or the loop would never end.
    const std::size_t result = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
    out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
    if (result == static_cast<std::size_t>(-1) && errno != E2BIG) {
      out += "\xEF\xBF\xBD";
      ++in;
      --inLeft;
    }
  }
  char* outPtr = buffer;
  std::size_t outLeft = sizeof buffer;
  // A null input makes iconv write out a character it may still hold back; without this call the
  // end of the text could be missing.
  iconv(cd, nullptr, nullptr, &outPtr, &outLeft);
  out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
  iconv_close(cd);
  return out;
}

}  // namespace

const char* MethodName(HttpMethod method) { return method == HttpMethod::Get ? "GET" : "POST"; }

HttpRequest HttpRequest::Get(std::string url) {
  HttpRequest request;
  request.url = std::move(url);
  return request;
}

HttpRequest HttpRequest::Post(std::string url, HttpForm form) {
  HttpRequest request;
  request.method = HttpMethod::Post;
  request.url = std::move(url);
  request.form = std::move(form);
  return request;
}

HttpRequest HttpRequest::PostMultipart(std::string url, HttpForm form) {
  HttpRequest request = Post(std::move(url), std::move(form));
  request.forceMultipart = true;
  return request;
}

HttpRequest& HttpRequest::WithTimeout(float seconds) {
  // A negative or NaN value fails the comparison and becomes 0, so it means no time limit.
  timeoutSeconds = seconds > 0.0f ? seconds : 0.0f;
  return *this;
}

FormEncoding HttpRequest::encoding() const {
  return forceMultipart || form.hasFiles() ? FormEncoding::Multipart : FormEncoding::UrlEncoded;
}

const char* HttpRequest::contentType() const {
  return encoding() == FormEncoding::Multipart ? "multipart/form-data" : "application/x-www-form-urlencoded";
}

std::string HttpReply::text() const {
  const std::string charset = CharsetOf(contentType);
  if (isUtf8(charset)) return std::string(body.begin(), body.end());
  return convertToUtf8(body, charset);
}

std::string HttpStatusError(int status) {
  const char* reason = "";
  switch (status) {
    case 400:
      reason = " Bad Request";
      break;
    case 401:
      reason = " Unauthorized";
      break;
    case 403:
      reason = " Forbidden";
      break;
    case 404:
      reason = " Not Found";
      break;
    case 405:
      reason = " Method Not Allowed";
      break;
    case 408:
      reason = " Request Timeout";
      break;
    case 413:
      reason = " Payload Too Large";
      break;
    case 429:
      reason = " Too Many Requests";
      break;
    case 500:
      reason = " Internal Server Error";
      break;
    case 502:
      reason = " Bad Gateway";
      break;
    case 503:
      reason = " Service Unavailable";
      break;
    case 504:
      reason = " Gateway Timeout";
      break;
    default:
      break;
  }
  // Each reason brings its own leading space, so an unlisted status ends cleanly after the number:
  // 418 gives "HTTP/1.1 418".
  return "HTTP/1.1 " + std::to_string(status) + reason;
}

// Walks the parameters after the first semicolon. For text/html; Charset="Shift_JIS" the name is
// trimmed and lower-cased to charset, and the value loses its quotes and becomes shift_jis.
std::string CharsetOf(const std::string& contentType) {
  std::size_t start = contentType.find(';');
  while (start != std::string::npos) {
    const std::size_t end = contentType.find(';', start + 1);
    const std::string param = contentType.substr(start + 1, end == std::string::npos ? end : end - start - 1);
    const std::size_t equals = param.find('=');
    if (equals != std::string::npos && lowerCase(trimmed(param.substr(0, equals))) == "charset") {
      std::string value = trimmed(param.substr(equals + 1));
      // The size test keeps a lone quote, which is both front and back, from counting as a pair.
      if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        value = value.substr(1, value.size() - 2);
      return lowerCase(value);
    }
    start = end;
  }
  return {};
}

}  // namespace cw
