/*
 * Plays the server's part for HTTP requests. A send picks its reply at once and parks the call in
 * inFlight_; the pump registered with the engine moves due calls to delivering_ and hands their
 * replies over. A reply comes from the queue for the method and url, else from the handler, else
 * it is a built-in failure. The client keeps a reference to the engine and removes its pump on
 * destruction, so the engine must outlive it.
 */
#include "platform/net/scripted_http_client.hpp"

#include <algorithm>

#include "platform/engine.hpp"
#include "platform/log.hpp"

namespace cw {
namespace {

// Float frame times such as 0.1 + 0.1 + 0.1 must not miss a 0.3 s mark.
constexpr float TIME_TOLERANCE = 1e-4f;

HttpReply timeoutReply() {
  HttpReply reply;
  reply.error = "Request timeout";
  reply.timedOut = true;
  return reply;
}

}  // namespace

ScriptedReply ScriptedReply::Text(std::string body, int status) {
  return Data(Bytes(body.begin(), body.end()), status);
}

ScriptedReply ScriptedReply::Data(Bytes body, int status) {
  ScriptedReply script;
  script.reply.status = status;
  script.reply.body = std::move(body);
  return script;
}

ScriptedReply ScriptedReply::Status(int status, std::string body) { return Text(std::move(body), status); }

ScriptedReply ScriptedReply::Failure(std::string error) {
  ScriptedReply script;
  script.reply.error = std::move(error);
  return script;
}

ScriptedReply ScriptedReply::Silence() {
  ScriptedReply script;
  script.answers = false;
  return script;
}

ScriptedReply& ScriptedReply::AfterFrames(int n) {
  frames = std::max(n, 1);
  return *this;
}

ScriptedReply& ScriptedReply::AfterSeconds(float s) {
  seconds = std::max(s, 0.0f);
  return *this;
}

ScriptedReply& ScriptedReply::WithContentType(std::string type) {
  reply.contentType = std::move(type);
  return *this;
}

ScriptedHttpClient::ScriptedHttpClient(Engine& engine) : engine_(engine) {
  pumpId_ = engine_.AddServicePump([this](Engine&) { deliverDue(); });
}

ScriptedHttpClient::~ScriptedHttpClient() { engine_.RemoveServicePump(pumpId_); }

void ScriptedHttpClient::QueueReply(HttpMethod method, std::string url, ScriptedReply reply) {
  queued_[{method, std::move(url)}].push_back(std::move(reply));
}

// Uses up the reply it takes from the queue. A used-up queue stays in the map, so an empty one
// counts as none and the handler gets its turn.
ScriptedReply ScriptedHttpClient::scriptFor(const HttpRequest& request) {
  auto it = queued_.find({request.method, request.url});
  if (it != queued_.end() && !it->second.empty()) {
    ScriptedReply script = std::move(it->second.front());
    it->second.pop_front();
    return script;
  }
  if (handler_) {
    if (auto script = handler_(request)) return std::move(*script);
  }
  const std::string what = std::string(MethodName(request.method)) + " " + request.url;
  Log::Write("ScriptedHttpClient: no reply scripted for " + what);
  return ScriptedReply::Failure("no reply scripted for " + what);
}

HttpCall ScriptedHttpClient::start(HttpRequest request, OnReply onReply) {
  // Recorded before the script is chosen, so a handler that reads requests() already finds this
  // one last.
  requests_.push_back(request);
  // The script is fixed at send time: a reply queued afterwards cannot answer this call.
  auto call = std::make_shared<Call>(Call{nextId_++,
                                          {},
                                          std::move(onReply),
                                          scriptFor(request),
                                          request.timeoutSeconds,
                                          engine_.time().frameCount(),
                                          engine_.time().unscaledTime()});
  if (call->script.reply.status >= 400 && call->script.reply.error.empty()) {
    call->script.reply.error = HttpStatusError(call->script.reply.status);
  }
  inFlight_.push_back(call);
  return HttpCall{call->id, call->source.pending()};
}

// Looks in both lists, since the call may be waiting or in the batch being delivered. The batch is
// only marked, not erased from, because deliverDue is walking it by index. An unknown id changes
// nothing.
void ScriptedHttpClient::Cancel(int callId) {
  for (auto* calls : {&inFlight_, &delivering_}) {
    for (auto& call : *calls) {
      if (call->id == callId) call->cancelled = true;
    }
  }
  std::erase_if(inFlight_, [callId](const auto& call) { return call->id == callId; });
}

void ScriptedHttpClient::deliverDue() {
  const long long frame = engine_.time().frameCount();
  const float now = engine_.time().unscaledTime() + TIME_TOLERANCE;
  std::vector<std::shared_ptr<Call>> due;
  std::erase_if(inFlight_, [&](const std::shared_ptr<Call>& call) {
    // Holds back time-outs as well as answers until the frame after the send.
    if (frame <= call->sentFrame) return false;
    const ScriptedReply& script = call->script;
    // Both delays must have passed: sent in frame 10 with AfterFrames(3), a reply waits for frame
    // 13, and longer if its seconds are not up.
    const bool answered =
        script.answers && frame >= call->sentFrame + script.frames && now >= call->sentAt + script.seconds;
    // A time-out of 0 or less never fires, so a silent script then stays in flight until
    // cancelled.
    const bool timedOut = call->timeoutSeconds > 0.0f && now >= call->sentAt + call->timeoutSeconds;
    if (!answered && !timedOut) return false;
    // An answer due in the same frame wins over the time-out. With a 2 s reply and a 1.5 s limit,
    // a frame at 1.6 s times out, but a jump from 1.4 s to 2.1 s delivers the reply.
    if (!answered) call->script.reply = timeoutReply();
    due.push_back(call);
    return true;
  });
  // Callbacks may send (the new calls wait for a later frame) or cancel calls of this batch.
  delivering_ = std::move(due);
  for (std::size_t i = 0; i < delivering_.size(); ++i) {
    const std::shared_ptr<Call> call = delivering_[i];
    if (call->cancelled) continue;
    // The pending value is filled before the callback runs, so code called from it already sees
    // done().
    call->source.Deliver(call->script.reply);
    if (call->onReply) call->onReply(call->script.reply);
  }
  delivering_.clear();
}

ScriptedHttpClient& InstallScriptedHttpClient(Engine& engine) {
  auto client = std::make_unique<ScriptedHttpClient>(engine);
  ScriptedHttpClient& raw = *client;
  engine.SetService<HttpClient>(std::move(client));
  return raw;
}

}  // namespace cw
