#pragma once
// The game's HTTP client: an engine service, engine.service<HttpClient>().
//
//   HttpForm form;
//   form.AddField("SaveRe", "42");
//   HttpCall call = http.Send(HttpRequest::Post(url, form), [](const HttpReply& r) { ... });
//   ... or, in a routine:  HttpReply reply = co_await WaitForReply{call.reply};
//
// A request runs in the background; its reply (or its transport failure or time-out) reaches
// the caller in the delivery phase of a later frame, on the main loop, never inside Send and
// never on another thread. The client adds no headers and no credentials of its own.
#include <functional>
#include <string>
#include <utility>

#include "platform/file_system.hpp"
#include "platform/net/http_form.hpp"
#include "platform/pending.hpp"

namespace cw {

enum class HttpMethod { Get, Post };
enum class FormEncoding { UrlEncoded, Multipart };

const char* MethodName(HttpMethod method);

struct HttpRequest {
  HttpMethod method = HttpMethod::Get;
  std::string url;
  // The body of a POST; a GET carries none (put its fields in the url with AppendQuery).
  HttpForm form;
  // Multipart even without a file part; a form with a file part is always multipart.
  bool forceMultipart = false;
  // Seconds of unscaled engine time (a paused game still gives up); 0 waits for ever.
  float timeoutSeconds = 0.0f;

  static HttpRequest Get(std::string url);
  // Url-encoded, or multipart when the form carries a file part.
  static HttpRequest Post(std::string url, HttpForm form);
  static HttpRequest PostMultipart(std::string url, HttpForm form);
  HttpRequest& WithTimeout(float seconds);

  FormEncoding encoding() const;
  // "application/x-www-form-urlencoded" or "multipart/form-data" (the backend adds the boundary).
  const char* contentType() const;
};

struct HttpReply {
  // The HTTP status code; 0 when no exchange completed (transport failure, time-out).
  int status = 0;
  Bytes body;
  // The reply's Content-Type header as received; its charset decides text().
  std::string contentType;
  // Empty when the request succeeded (an exchange with a status below 400); otherwise the text
  // the game logs: the transport's message, "Request timeout", or the status line.
  std::string error;
  bool timedOut = false;

  bool succeeded() const { return error.empty(); }
  // The body as UTF-8 text, decoded from the charset the reply declares (UTF-8 when it
  // declares none). An unknown charset gives the bytes unchanged.
  std::string text() const;
};

// What a backend reports for a completed exchange with an error status: "HTTP/1.1 404 Not Found".
std::string HttpStatusError(int status);
// The lower-case charset parameter of a Content-Type value, "" when it has none.
std::string CharsetOf(const std::string& contentType);

struct HttpCall {
  // Unique among the client's calls, from 1 on.
  int id = 0;
  Pending<HttpReply> reply;
};

class HttpClient {
 public:
  using OnReply = std::function<void(const HttpReply&)>;

  virtual ~HttpClient() = default;

  // Starts the request; onReply (if any) runs when the reply is delivered, just after the
  // call's pending reply is done.
  HttpCall Send(HttpRequest request, OnReply onReply = {}) {
    return start(std::move(request), std::move(onReply));
  }
  // The call's reply is never delivered: no callback (a component going away cancels what it
  // asked for), and its pending reply never becomes done.
  virtual void Cancel(int callId) = 0;

 protected:
  virtual HttpCall start(HttpRequest request, OnReply onReply) = 0;
};

}  // namespace cw
