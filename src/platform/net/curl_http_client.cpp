/*
 * Runs HTTP requests through one curl multi handle without blocking the frame. start() builds an
 * easy handle per request, registers it with the multi handle and parks its Call in calls_; the
 * pump registered with the engine then advances the transfers. A finished, failed or overdue
 * transfer becomes an HttpReply, which finish() hands to the pending result and then to the
 * callback. A Call owns the buffers curl uses during its transfer, so it must stay at one address
 * until its easy handle has left the multi handle.
 */
#include "platform/net/curl_http_client.hpp"

#include <curl/curl.h>

#include <algorithm>

#include "platform/engine.hpp"
#include "platform/net/url_encoding.hpp"

namespace cw {

struct CurlHttpClient::Call {
  int id = 0;
  CURL* easy = nullptr;
  curl_mime* mime = nullptr;
  curl_slist* headers = nullptr;
  std::string body;  // an url-encoded body must outlive the transfer
  PendingSource<HttpReply> source;
  OnReply onReply;
  HttpReply reply;
  float deadline = 0.0f;  // unscaled engine time; 0 for none of the request's own

  // The easy handle goes first because it still refers to the form and the header list freed after
  // it.
  ~Call() {
    if (easy) curl_easy_cleanup(easy);
    if (mime) curl_mime_free(mime);
    if (headers) curl_slist_free_all(headers);
  }
};

namespace {

// Curl takes a return value other than the number of bytes offered as a write error and aborts the
// transfer, so the full size * count is reported.
std::size_t appendBody(char* data, std::size_t size, std::size_t count, void* out) {
  auto& body = *static_cast<Bytes*>(out);
  body.insert(body.end(), data, data + size * count);
  return size * count;
}

// curl_global_init is not thread-safe and must run once before any handle.
void initialiseOnce() {
  static const bool done = [] { return curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; }();
  (void)done;
}

}  // namespace

CurlHttpClient::CurlHttpClient(Engine& engine, CurlHttpSettings settings) : engine_(engine), settings_(settings) {
  initialiseOnce();
  multi_ = curl_multi_init();
  pumpId_ = engine_.AddServicePump([this](Engine&) { pump(); });
}

// The pump goes first so that it can't run on a client being torn down, and each easy handle
// leaves the multi handle before either is freed. Requests still in flight end here without a
// reply or callback.
CurlHttpClient::~CurlHttpClient() {
  engine_.RemoveServicePump(pumpId_);
  for (auto& call : calls_) curl_multi_remove_handle(static_cast<CURLM*>(multi_), call->easy);
  calls_.clear();
  curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

HttpCall CurlHttpClient::start(HttpRequest request, OnReply onReply) {
  auto call = std::make_unique<Call>();
  call->id = nextId_++;
  call->onReply = std::move(onReply);
  call->easy = curl_easy_init();
  CURL* easy = call->easy;
  curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(settings_.connectTimeoutSeconds * 1000));
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(settings_.requestTimeoutSeconds * 1000));
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, appendBody);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &call->reply.body);
  // pump() gets from a finished easy handle back to its Call through this pointer.
  curl_easy_setopt(easy, CURLOPT_PRIVATE, call.get());
  // Plain HTTP to the map server only: no redirects to elsewhere, no other protocols.
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
  // curl would add "Expect: 100-continue" to large bodies and wait for the server's go-ahead.
  call->headers = curl_slist_append(nullptr, "Expect:");
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, call->headers);
  if (request.method == HttpMethod::Post) {
    if (request.encoding() == FormEncoding::Multipart) {
      call->mime = curl_mime_init(easy);
      for (const FormPart& part : request.form.parts()) {
        curl_mimepart* p = curl_mime_addpart(call->mime);
        curl_mime_name(p, part.name.c_str());
        if (part.isFile()) {
          curl_mime_filename(p, part.file->fileName.c_str());
          curl_mime_type(p, part.file->contentType.empty() ? "application/octet-stream" : part.file->contentType.c_str());
          curl_mime_data(p, reinterpret_cast<const char*>(part.file->content.data()), part.file->content.size());
        } else {
          // curl_mime_data copies the bytes, unlike CURLOPT_POSTFIELDS below, which keeps reading
          // from call->body.
          curl_mime_data(p, part.value.data(), part.value.size());
        }
      }
      curl_easy_setopt(easy, CURLOPT_MIMEPOST, call->mime);
    } else {
      call->body = EncodeUrlEncodedForm(request.form);
      curl_easy_setopt(easy, CURLOPT_POST, 1L);
      curl_easy_setopt(easy, CURLOPT_POSTFIELDS, call->body.c_str());
      curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE, static_cast<long>(call->body.size()));
    }
  }
  // With engine time at 12.0 and a timeout of 3, the deadline is 15.0; a zero or negative timeout
  // leaves it at 0. Curl's own limits set above still apply, and whichever runs out first ends the
  // request.
  if (request.timeoutSeconds > 0.0f) call->deadline = engine_.time().unscaledTime() + request.timeoutSeconds;
  HttpCall handle{call->id, call->source.pending()};
  curl_multi_add_handle(static_cast<CURLM*>(multi_), easy);
  calls_.push_back(std::move(call));
  return handle;
}

// Drops the request silently: the callback is destroyed uncalled and no reply is delivered. An
// unknown or already finished id does nothing.
void CurlHttpClient::Cancel(int callId) {
  auto it = std::find_if(calls_.begin(), calls_.end(), [&](const auto& c) { return c->id == callId; });
  if (it == calls_.end()) return;
  curl_multi_remove_handle(static_cast<CURLM*>(multi_), (*it)->easy);
  calls_.erase(it);
}

void CurlHttpClient::finish(Call& call, HttpReply reply) {
  curl_multi_remove_handle(static_cast<CURLM*>(multi_), call.easy);
  auto it = std::find_if(calls_.begin(), calls_.end(), [&](const auto& c) { return c.get() == &call; });
  if (it == calls_.end()) return;
  // Off the list before the callback, which may send or cancel.
  std::unique_ptr<Call> owned = std::move(*it);
  calls_.erase(it);
  owned->source.Deliver(reply);
  if (owned->onReply) owned->onReply(reply);
}

// Replies are gathered in done first and delivered last, because a callback may start or cancel
// requests and so change calls_ and the multi handle while they are being walked.
void CurlHttpClient::pump() {
  auto* multi = static_cast<CURLM*>(multi_);
  int running = 0;
  curl_multi_perform(multi, &running);
  std::vector<std::pair<int, HttpReply>> done;
  int left = 0;
  while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
    if (msg->msg != CURLMSG_DONE) continue;
    Call* call = nullptr;
    curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &call);
    HttpReply reply = std::move(call->reply);
    if (msg->data.result == CURLE_OK) {
      long status = 0;
      curl_easy_getinfo(msg->easy_handle, CURLINFO_RESPONSE_CODE, &status);
      reply.status = static_cast<int>(status);
      char* type = nullptr;
      curl_easy_getinfo(msg->easy_handle, CURLINFO_CONTENT_TYPE, &type);
      if (type) reply.contentType = type;
      // For curl a 404 is a successful transfer, so the reply keeps its status and body and gets
      // an error text as well.
      if (reply.status >= 400) reply.error = HttpStatusError(reply.status);
    } else {
      reply.status = 0;
      reply.timedOut = msg->data.result == CURLE_OPERATION_TIMEDOUT;
      reply.error = reply.timedOut ? "Request timeout" : curl_easy_strerror(msg->data.result);
    }
    done.emplace_back(call->id, std::move(reply));
  }
  // A request's own time-out counts in engine time, like the scripted client's.
  const float now = engine_.time().unscaledTime();
  for (auto& call : calls_) {
    // A transfer that completed in this same pump keeps its real reply even if its deadline has
    // passed too.
    if (call->deadline > 0.0f && now >= call->deadline &&
        std::none_of(done.begin(), done.end(), [&](const auto& d) { return d.first == call->id; })) {
      HttpReply reply;
      reply.error = "Request timeout";
      reply.timedOut = true;
      done.emplace_back(call->id, std::move(reply));
    }
  }
  for (auto& entry : done) {
    // An earlier callback of this batch may have cancelled it; ids are never reused.
    const int id = entry.first;
    auto it = std::find_if(calls_.begin(), calls_.end(), [id](const auto& c) { return c->id == id; });
    if (it != calls_.end()) finish(**it, std::move(entry.second));
  }
}

CurlHttpClient& InstallCurlHttpClient(Engine& engine, CurlHttpSettings settings) {
  auto client = std::make_unique<CurlHttpClient>(engine, settings);
  CurlHttpClient& raw = *client;
  engine.SetService<HttpClient>(std::move(client));
  return raw;
}

}  // namespace cw
