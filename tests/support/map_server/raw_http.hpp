#pragma once
// Plain HTTP requests for driving the map server from tests: forms through libcurl, and raw
// bytes over a socket for requests no well-behaved client would send.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace cw::test {

struct RawReply {
  long status = 0;
  std::string body;
  std::string etag;
  std::string contentType;
  std::string error;
};

struct FilePart {
  std::string field;
  std::string fileName;
  std::string contentType;
  std::string bytes;
};

struct RequestOptions {
  RequestOptions() = default;
  RequestOptions(std::string source, std::vector<std::string> extraHeaders = {})
      : from(std::move(source)), headers(std::move(extraHeaders)) {}
  // Source address on loopback, to act as another player ("127.0.0.2").
  std::string from;
  std::vector<std::string> headers;
};

using Fields = std::vector<std::pair<std::string, std::string>>;

RawReply PostForm(const std::string& url, const Fields& fields, const RequestOptions& options = {});
RawReply PostFile(const std::string& url, const FilePart& part, const RequestOptions& options = {});
RawReply Get(const std::string& url, const RequestOptions& options = {});
// Writes the bytes to 127.0.0.1:port as they are and reads until the server closes or the
// time runs out; the reply's status line's code, 0 if none came. closed tells whether the
// server ended the connection before the time ran out.
int SendRaw(std::uint16_t port, const std::string& bytes, int waitMs = 3000, std::string* reply = nullptr,
            bool* closed = nullptr);

// The game's reading of a list reply: items split at the terminator, the last piece dropped.
std::vector<std::string> SplitList(const std::string& body, char terminator);

}  // namespace cw::test
