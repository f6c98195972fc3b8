/*
 * Serves HTTP through libmicrohttpd, which calls onRequest several times for one request: first
 * with the headers, then for each piece of the body, and last with no data, when the handler runs
 * and its reply is queued. A RequestState hung on the library's context pointer carries what is
 * known between those calls, and onCompleted deletes it. The handler runs on the library's pool
 * threads, so with more than one thread it must cope with calls at the same time.
 */
#include "http_server.hpp"

#include <arpa/inet.h>
#include <microhttpd.h>
#include <netinet/in.h>

#include <cstdarg>
#include <cstring>

namespace cw::maps {

// The first field of that name wins. The pointer leads into this request, so it must not outlive
// it; null means the field was not sent, which differs from an empty value.
const std::string* HttpServerRequest::field(std::string_view name) const {
  for (const auto& [key, value] : fields) {
    if (key == name) return &value;
  }
  return nullptr;
}

HttpServerReply HttpServerReply::Text(int status, std::string text) {
  HttpServerReply reply;
  reply.status = status;
  reply.body = std::make_shared<const std::string>(std::move(text));
  return reply;
}

// The library holds a raw pointer to this as the argument of onRequest, so it must stay at one
// address until the daemon has stopped. The log belongs to the caller and must outlive the server.
struct HttpServer::Impl {
  HttpServerOptions options;
  Handler handler;
  JsonLog* log = nullptr;
};

namespace {

// What the server knows of one request while its body arrives.
struct RequestState {
  HttpServerRequest request;
  MHD_PostProcessor* post = nullptr;
  std::size_t bodyBytes = 0;
  std::size_t bodyLimit = 0;
  bool tooLarge = false;
  // Refused before its body was read; whatever of the body still arrives is dropped.
  bool answered = false;

  // Covers requests that end before their last call, such as a dropped connection. onRequest
  // clears the pointer when it destroys the processor itself, so it is not destroyed twice.
  ~RequestState() {
    if (post) MHD_destroy_post_processor(post);
  }
};

// Adds up the header size as sent: the 4 stands for the colon, the space and the line end. "Host:
// abc" counts 4 + 3 + 4 = 11. A header may come without a value.
MHD_Result sumHeader(void* cls, MHD_ValueKind, const char* key, const char* value) {
  *static_cast<std::size_t*>(cls) += std::strlen(key) + (value ? std::strlen(value) : 0) + 4;
  return MHD_YES;
}

// The library hands over a long value in pieces. Offset 0 opens a new entry and later offsets
// append to the last one, so a file of 3,000 bytes may come as offset 0 and then offset 1,000, and
// ends up as one entry. Fields that repeat a name stay separate entries, in order of arrival.
MHD_Result onFormPiece(void* cls, MHD_ValueKind, const char* key, const char* filename, const char* contentType,
                       const char*, const char* data, std::uint64_t off, std::size_t size) {
  auto& request = static_cast<RequestState*>(cls)->request;
  const std::string_view piece(data ? data : "", data ? size : 0);
  if (filename) {
    if (off == 0 || request.files.empty() || request.files.back().field != key) {
      request.files.push_back({key, filename, contentType ? contentType : "", ""});
    }
    request.files.back().bytes.append(piece);
  } else {
    if (off == 0 || request.fields.empty() || request.fields.back().first != key) {
      request.fields.emplace_back(key, "");
    }
    request.fields.back().second.append(piece);
  }
  return MHD_YES;
}

// The numeric address without the port, or an empty string when the library gives none or the
// family is neither IPv4 nor IPv6.
std::string clientAddress(MHD_Connection* connection) {
  const auto* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
  if (!info || !info->client_addr) return "";
  char text[INET6_ADDRSTRLEN] = {};
  const sockaddr* addr = info->client_addr;
  if (addr->sa_family == AF_INET) {
    inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(addr)->sin_addr, text, sizeof text);
  } else if (addr->sa_family == AF_INET6) {
    inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(addr)->sin6_addr, text, sizeof text);
  }
  return text;
}

// Compares tags with their quotes, so the reply's etag must be written as it appears in the
// header. For the list W/"a", "b" the weak mark is cut from the first item, and either "a" or "b"
// matches. A reply without an etag never matches, even against "*".
bool etagMatches(const std::string& ifNoneMatch, const std::string& etag) {
  if (etag.empty() || ifNoneMatch.empty()) return false;
  if (ifNoneMatch == "*") return true;
  std::size_t start = 0;
  while (start < ifNoneMatch.size()) {
    std::size_t end = ifNoneMatch.find(',', start);
    if (end == std::string::npos) end = ifNoneMatch.size();
    std::string_view item(ifNoneMatch.data() + start, end - start);
    while (!item.empty() && item.front() == ' ') item.remove_prefix(1);
    while (!item.empty() && item.back() == ' ') item.remove_suffix(1);
    if (item.rfind("W/", 0) == 0) item.remove_prefix(2);
    if (item == etag) return true;
    start = end + 1;
  }
  return false;
}

MHD_Result send(MHD_Connection* connection, const HttpServerReply& reply) {
  // The library sends the body after this function has returned, so a heap copy of the shared
  // pointer keeps the bytes alive without copying them. The callback deletes it once the response
  // is freed.
  auto* holder = new std::shared_ptr<const std::string>(reply.body ? reply.body : std::make_shared<const std::string>());
  MHD_Response* response = MHD_create_response_from_buffer_with_free_callback_cls(
      (*holder)->size(), const_cast<char*>((*holder)->data()),
      [](void* cls) { delete static_cast<std::shared_ptr<const std::string>*>(cls); }, holder);
  if (!response) {
    // No response took over the holder, so its callback will not run.
    delete holder;
    return MHD_NO;
  }
  if (!reply.contentType.empty()) MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, reply.contentType.c_str());
  if (!reply.etag.empty()) MHD_add_response_header(response, MHD_HTTP_HEADER_ETAG, reply.etag.c_str());
  for (const auto& [name, value] : reply.headers) MHD_add_response_header(response, name.c_str(), value.c_str());
  const MHD_Result queued = MHD_queue_response(connection, static_cast<unsigned>(reply.status), response);
  // Drops only this function's reference; a queued response keeps its own until it has been sent.
  MHD_destroy_response(response);
  return queued;
}

MHD_Result onRequest(void* cls, MHD_Connection* connection, const char* url, const char* method, const char*,
                     const char* data, std::size_t* dataSize, void** context) {
  auto& impl = *static_cast<HttpServer::Impl*>(cls);
  auto* state = static_cast<RequestState*>(*context);
  // The first call brings only the headers. A refusal can be queued here, before the body is read,
  // or after the whole body has arrived, but not in between.
  if (!state) {
    state = new RequestState;
    *context = state;
    state->request.method = method;
    state->request.path = url;
    state->request.clientAddress = clientAddress(connection);
    std::size_t headerBytes = 0;
    MHD_get_connection_values(connection, MHD_HEADER_KIND, sumHeader, &headerBytes);
    if (headerBytes > impl.options.maxHeaderBytes) {
      state->answered = true;
      return send(connection, HttpServerReply::Text(431, "request headers are too large"));
    }
    // Without an isUploadPath test, every path gets the ordinary body limit.
    state->bodyLimit = impl.options.isUploadPath && impl.options.isUploadPath(state->request.path)
                           ? impl.options.maxUploadBytes
                           : impl.options.maxBodyBytes;
    // An early refusal from the declared length. A chunked body declares none, so the bytes are
    // also counted as they arrive.
    if (const char* length = MHD_lookup_connection_value(connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_CONTENT_LENGTH)) {
      char* end = nullptr;
      const unsigned long long claimed = std::strtoull(length, &end, 10);
      if (claimed > state->bodyLimit) {
        state->answered = true;
        return send(connection, HttpServerReply::Text(413, "the request body is too large"));
      }
    }
    if (const char* inm = MHD_lookup_connection_value(connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_IF_NONE_MATCH)) {
      state->request.ifNoneMatch = inm;
    }
    if (std::strcmp(method, MHD_HTTP_METHOD_POST) == 0) {
      // The processor stays null for a body that is not in a form encoding; its bytes are then
      // counted but not kept.
      state->post = MHD_create_post_processor(connection, 32 * 1024, onFormPiece, state);
    }
    return MHD_YES;
  }
  if (state->answered) {
    *dataSize = 0;
    return MHD_YES;
  }
  if (*dataSize > 0) {
    state->bodyBytes += *dataSize;
    // With a limit of 100, two pieces of 60 pass it at 120. From then on pieces are dropped
    // unparsed, and the 413 waits for the last call.
    if (state->bodyBytes > state->bodyLimit) state->tooLarge = true;
    if (!state->tooLarge && state->post && !state->request.formBroken &&
        MHD_post_process(state->post, data, *dataSize) != MHD_YES) {
      state->request.formBroken = true;
    }
    *dataSize = 0;
    return MHD_YES;
  }
  if (state->post) {
    // Destroying the processor finishes the parse and reports a form that broke off, so it must
    // come before the handler looks at the request.
    if (MHD_destroy_post_processor(state->post) != MHD_YES) state->request.formBroken = true;
    state->post = nullptr;
  }
  if (state->tooLarge) return send(connection, HttpServerReply::Text(413, "the request body is too large"));
  HttpServerReply reply;
  // An exception must not unwind through the C library that called this function. The details go
  // to the log, and the client sees only a general message.
  try {
    reply = impl.handler(state->request);
  } catch (const std::exception& e) {
    impl.log->Error("request_failed", {{"path", state->request.path}, {"error", e.what()}});
    reply = HttpServerReply::Text(500, "internal error");
  }
  // The handler has already done its work by now; a match saves only sending the body.
  if (reply.status == 200 && etagMatches(state->request.ifNoneMatch, reply.etag)) {
    HttpServerReply unchanged;
    unchanged.status = 304;
    unchanged.contentType.clear();
    unchanged.etag = reply.etag;
    return send(connection, unchanged);
  }
  return send(connection, reply);
}

// Runs when a request ends, whether finished or aborted. The context may still be null, which
// delete accepts.
void onCompleted(void*, MHD_Connection*, void** context, MHD_RequestTerminationCode) {
  delete static_cast<RequestState*>(*context);
  *context = nullptr;
}

// Messages are cut to 511 characters, and the line end goes because the log adds its own.
void onLibraryMessage(void* cls, const char* format, va_list args) {
  char text[512];
  std::vsnprintf(text, sizeof text, format, args);
  std::string message(text);
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r')) message.pop_back();
  static_cast<JsonLog*>(cls)->Warn("http_library", {{"message", message}});
}

}  // namespace

Result<std::unique_ptr<HttpServer>> HttpServer::Start(HttpServerOptions options, Handler handler, JsonLog& log) {
  std::unique_ptr<HttpServer> server(new HttpServer);
  server->impl_ = std::make_unique<Impl>();
  server->impl_->options = std::move(options);
  server->impl_->handler = std::move(handler);
  server->impl_->log = &log;
  // The parameter has been moved from, so everything below reads the server's own options.
  const HttpServerOptions& o = server->impl_->options;

  sockaddr_in v4{};
  sockaddr_in6 v6{};
  const sockaddr* bindAddr = nullptr;
  unsigned flags = MHD_USE_EPOLL_INTERNAL_THREAD | MHD_USE_ERROR_LOG;
  if (inet_pton(AF_INET, o.address.c_str(), &v4.sin_addr) == 1) {
    v4.sin_family = AF_INET;
    v4.sin_port = htons(o.port);
    bindAddr = reinterpret_cast<const sockaddr*>(&v4);
  } else if (inet_pton(AF_INET6, o.address.c_str(), &v6.sin6_addr) == 1) {
    v6.sin6_family = AF_INET6;
    v6.sin6_port = htons(o.port);
    bindAddr = reinterpret_cast<const sockaddr*>(&v6);
    flags |= MHD_USE_IPv6;
  } else {
    return Error{"the listen address " + o.address + " is not a numeric IPv4 or IPv6 address"};
  }

  // The logger comes first so that it is in place when the library handles the options after it. A
  // thread count of 0 or below becomes 1.
  server->daemon_ = MHD_start_daemon(
      flags, o.port, nullptr, nullptr, &onRequest, server->impl_.get(), MHD_OPTION_EXTERNAL_LOGGER,
      &onLibraryMessage, &log, MHD_OPTION_SOCK_ADDR, bindAddr,
      MHD_OPTION_THREAD_POOL_SIZE, static_cast<unsigned>(std::max(1, o.threads)), MHD_OPTION_CONNECTION_LIMIT,
      static_cast<unsigned>(o.maxConnections), MHD_OPTION_PER_IP_CONNECTION_LIMIT,
      static_cast<unsigned>(o.maxConnectionsPerAddress), MHD_OPTION_CONNECTION_TIMEOUT,
      static_cast<unsigned>(o.timeoutSeconds), MHD_OPTION_NOTIFY_COMPLETED, &onCompleted, nullptr, MHD_OPTION_END);
  if (!server->daemon_) {
    return Error{"cannot listen on " + o.address + ":" + std::to_string(o.port) + ": " + std::strerror(errno)};
  }
  // With port 0 the system picks a free port, so the real one is asked for after binding.
  const auto* info = MHD_get_daemon_info(server->daemon_, MHD_DAEMON_INFO_BIND_PORT);
  server->port_ = info ? info->port : o.port;
  return server;
}

HttpServer::~HttpServer() {
  // Stopping waits for the library's threads, and members are destroyed only after this body, so
  // impl_ is still there for callbacks that are running.
  if (daemon_) MHD_stop_daemon(daemon_);
}

}  // namespace cw::maps
