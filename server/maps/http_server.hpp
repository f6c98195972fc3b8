#pragma once
// A small HTTP/1.1 server on libmicrohttpd: a pool of event-driven threads (keep-alive
// connections hold no thread of their own), forms parsed by the library, every size bounded.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "json_log.hpp"
#include "platform/result.hpp"

struct MHD_Daemon;

namespace cw::maps {

struct HttpFilePart {
  std::string field;
  std::string fileName;
  std::string contentType;
  std::string bytes;
};

struct HttpServerRequest {
  std::string method;
  std::string path;
  std::string clientAddress;
  std::string ifNoneMatch;
  std::vector<std::pair<std::string, std::string>> fields;
  std::vector<HttpFilePart> files;
  // The body claimed to be a form but could not be read as one.
  bool formBroken = false;

  const std::string* field(std::string_view name) const;
};

struct HttpServerReply {
  int status = 200;
  std::string contentType = "text/plain; charset=utf-8";
  // Shared, so a reply kept ready in memory goes out without a copy per request.
  std::shared_ptr<const std::string> body;
  std::string etag;
  std::vector<std::pair<std::string, std::string>> headers;

  static HttpServerReply Text(int status, std::string text);
};

struct HttpServerOptions {
  std::string address = "127.0.0.1";
  std::uint16_t port = 8080;  // 0 picks a free port
  int threads = 2;
  int maxConnections = 1024;
  int maxConnectionsPerAddress = 256;
  int timeoutSeconds = 15;
  std::size_t maxHeaderBytes = 8 * 1024;
  std::size_t maxBodyBytes = 8 * 1024;
  std::size_t maxUploadBytes = 4 * 1024 * 1024;
  // Paths whose bodies may be as large as an upload.
  std::function<bool(std::string_view path)> isUploadPath;
};

class HttpServer {
 public:
  using Handler = std::function<HttpServerReply(const HttpServerRequest&)>;

  // Handler runs on the server's threads, several at once.
  static Result<std::unique_ptr<HttpServer>> Start(HttpServerOptions options, Handler handler, JsonLog& log);
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  std::uint16_t port() const { return port_; }

  struct Impl;

 private:
  HttpServer() = default;
  std::unique_ptr<Impl> impl_;
  MHD_Daemon* daemon_ = nullptr;
  std::uint16_t port_ = 0;
};

}  // namespace cw::maps
