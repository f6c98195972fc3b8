#pragma once
// The headless HTTP client: tests script the server's answers and read what the game sent.
//
//   ScriptedHttpClient& http = InstallScriptedHttpClient(engine);
//   http.QueueReply(HttpMethod::Post, url, ScriptedReply::Text("alpha^beta^"));
//   http.QueueReply(HttpMethod::Post, url2, ScriptedReply::Failure("Cannot resolve host").AfterFrames(3));
//   ... run frames ...
//   EXPECT_EQ(*http.requests()[0].form.Value("name"), "Name");
//
// Replies are handed over in the engine's delivery phase like a real backend's: never inside
// Send, at the earliest in the next frame.
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/net/http_client.hpp"

namespace cw {

class Engine;

struct ScriptedReply {
  HttpReply reply;
  // Delivered in the delivery phase this many frames after the send (at least 1) ...
  int frames = 1;
  // ... and not before this many seconds of unscaled engine time have passed.
  float seconds = 0.0f;
  // False: the server never answers, and only the request's time-out ends it.
  bool answers = true;

  static ScriptedReply Text(std::string body, int status = 200);
  static ScriptedReply Data(Bytes body, int status = 200);
  // A completed exchange with this status; from 400 on the reply carries the status line as error.
  static ScriptedReply Status(int status, std::string body = {});
  // No exchange at all: the connection failed with this message.
  static ScriptedReply Failure(std::string error);
  static ScriptedReply Silence();

  ScriptedReply& AfterFrames(int n);
  ScriptedReply& AfterSeconds(float s);
  ScriptedReply& WithContentType(std::string contentType);
};

class ScriptedHttpClient : public HttpClient {
 public:
  // Answers requests that have no queued reply; nothing means "not scripted".
  using Handler = std::function<std::optional<ScriptedReply>(const HttpRequest&)>;

  explicit ScriptedHttpClient(Engine& engine);
  ~ScriptedHttpClient() override;
  ScriptedHttpClient(const ScriptedHttpClient&) = delete;
  ScriptedHttpClient& operator=(const ScriptedHttpClient&) = delete;

  // Answers the next request with this method and exact url (query included); queued replies
  // of one url are used in order, each once.
  void QueueReply(HttpMethod method, std::string url, ScriptedReply reply);
  void SetHandler(Handler handler) { handler_ = std::move(handler); }

  // Every request sent, in order, cancelled ones included.
  const std::vector<HttpRequest>& requests() const { return requests_; }
  // Requests sent whose reply has not been delivered (cancelled ones excluded).
  int inFlight() const { return static_cast<int>(inFlight_.size()); }

  void Cancel(int callId) override;

 protected:
  // A request nobody scripted fails like a dead server, with a log line naming it.
  HttpCall start(HttpRequest request, OnReply onReply) override;

 private:
  struct Call {
    int id;
    PendingSource<HttpReply> source;
    OnReply onReply;
    ScriptedReply script;
    float timeoutSeconds;
    long long sentFrame;
    float sentAt;
    bool cancelled = false;
  };

  ScriptedReply scriptFor(const HttpRequest& request);
  void deliverDue();

  Engine& engine_;
  int pumpId_ = 0;
  int nextId_ = 1;
  std::map<std::pair<HttpMethod, std::string>, std::deque<ScriptedReply>> queued_;
  Handler handler_;
  std::vector<HttpRequest> requests_;
  std::vector<std::shared_ptr<Call>> inFlight_;
  // The calls of the delivery under way, so that a callback can still cancel one of them.
  std::vector<std::shared_ptr<Call>> delivering_;
};

// Installs a scripted client as the engine's HttpClient service and returns it.
ScriptedHttpClient& InstallScriptedHttpClient(Engine& engine);

}  // namespace cw
