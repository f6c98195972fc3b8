#pragma once
// The game's real HTTP client on libcurl's multi interface: transfers advance in the engine's
// service phase each frame, on the main thread, and replies are handed over there too.
#include <memory>
#include <vector>

#include "platform/net/http_client.hpp"

namespace cw {

class Engine;

struct CurlHttpSettings {
  // A dead or unreachable server gives up after these, whatever the request asks.
  float connectTimeoutSeconds = 5.0f;
  float requestTimeoutSeconds = 30.0f;
};

class CurlHttpClient : public HttpClient {
 public:
  explicit CurlHttpClient(Engine& engine, CurlHttpSettings settings = {});
  ~CurlHttpClient() override;
  CurlHttpClient(const CurlHttpClient&) = delete;
  CurlHttpClient& operator=(const CurlHttpClient&) = delete;

  void Cancel(int callId) override;
  int inFlight() const { return static_cast<int>(calls_.size()); }

 protected:
  HttpCall start(HttpRequest request, OnReply onReply) override;

 private:
  struct Call;
  void pump();
  void finish(Call& call, HttpReply reply);

  Engine& engine_;
  CurlHttpSettings settings_;
  void* multi_ = nullptr;
  int pumpId_ = 0;
  int nextId_ = 1;
  std::vector<std::unique_ptr<Call>> calls_;
};

// Installs the libcurl client as the engine's HttpClient service and returns it.
CurlHttpClient& InstallCurlHttpClient(Engine& engine, CurlHttpSettings settings = {});

}  // namespace cw
