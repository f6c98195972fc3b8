/*
 * Sends requests and collects what comes back in a RawReply. PostForm, PostFile and Get each
 * prepare a fresh curl handle and pass it to perform, which sets the shared options, runs the
 * transfer and frees the handle. During the transfer curl calls append for body bytes and header
 * for header lines, and both write straight into the reply. SendRaw goes round curl with its own
 * socket, so malformed bytes leave unchanged.
 */
#include "support/map_server/raw_http.hpp"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

namespace cw::test {
namespace {

// The return value tells curl how many bytes were taken; any other number than it passed in would
// abort the transfer.
std::size_t append(char* data, std::size_t size, std::size_t count, void* out) {
  static_cast<std::string*>(out)->append(data, size * count);
  return size * count;
}

// Curl hands over one complete header line per call, the status line included, which is skipped
// when it has no colon. "ETag: \"a1\"\r\n" is stored as "\"a1\"", quotes kept. If a header
// repeats, the last value wins.
std::size_t header(char* data, std::size_t size, std::size_t count, void* out) {
  std::string line(data, size * count);
  auto& reply = *static_cast<RawReply*>(out);
  const auto colon = line.find(':');
  if (colon != std::string::npos) {
    std::string name = line.substr(0, colon);
    std::string value = line.substr(colon + 1);
    while (!value.empty() && (value.front() == ' ')) value.erase(0, 1);
    while (!value.empty() && (value.back() == '\r' || value.back() == '\n')) value.pop_back();
    // Header names are case-insensitive, so they are compared in lower case. The cast matters
    // because tolower is undefined for negative char values.
    for (auto& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (name == "etag") reply.etag = value;
    if (name == "content-type") reply.contentType = value;
  }
  return size * count;
}

// Takes over the handle: it is cleaned up here, so callers must not touch it afterwards. An HTTP
// status such as 404 is still a completed transfer and leaves error empty; error is filled when
// the transfer itself fails, for example on a refused connection or the 20 second timeout.
RawReply perform(CURL* curl, const std::string& url, const RequestOptions& options) {
  RawReply reply;
  curl_slist* headers = nullptr;
  for (const auto& h : options.headers) headers = curl_slist_append(headers, h.c_str());
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, append);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply.body);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, header);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &reply);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, 20L);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  if (headers) curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  // The "host!" prefix makes curl read the value as an address or host name, not as a network
  // interface name. Curl copies the string, so the temporary may go.
  if (!options.from.empty()) curl_easy_setopt(curl, CURLOPT_INTERFACE, ("host!" + options.from).c_str());
  const CURLcode rc = curl_easy_perform(curl);
  if (rc != CURLE_OK) reply.error = curl_easy_strerror(rc);
  // Has to be read before the handle is cleaned up; status stays 0 when no response arrived.
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reply.status);
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);
  return reply;
}

}  // namespace

// Keys and values are percent-encoded, so {"a", "x y"}, {"b", "1&2"} becomes "a=x%20y&b=1%262".
// The order of fields and any duplicate keys are kept.
RawReply PostForm(const std::string& url, const Fields& fields, const RequestOptions& options) {
  CURL* curl = curl_easy_init();
  std::string body;
  for (const auto& [key, value] : fields) {
    if (!body.empty()) body += '&';
    char* k = curl_easy_escape(curl, key.data(), static_cast<int>(key.size()));
    char* v = curl_easy_escape(curl, value.data(), static_cast<int>(value.size()));
    body += std::string(k) + "=" + v;
    curl_free(k);
    curl_free(v);
  }
  curl_easy_setopt(curl, CURLOPT_POST, 1L);
  // The size goes first because COPYPOSTFIELDS copies that many bytes at the moment it is set.
  curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
  curl_easy_setopt(curl, CURLOPT_COPYPOSTFIELDS, body.c_str());
  return perform(curl, url, options);
}

RawReply PostFile(const std::string& url, const FilePart& part, const RequestOptions& options) {
  CURL* curl = curl_easy_init();
  curl_mime* mime = curl_mime_init(curl);
  curl_mimepart* p = curl_mime_addpart(mime);
  curl_mime_name(p, part.field.c_str());
  curl_mime_filename(p, part.fileName.c_str());
  curl_mime_type(p, part.contentType.c_str());
  // The explicit length keeps zero bytes inside the file data.
  curl_mime_data(p, part.bytes.data(), part.bytes.size());
  curl_easy_setopt(curl, CURLOPT_MIMEPOST, mime);
  RawReply reply = perform(curl, url, options);
  // The handle refers to the mime tree during the transfer, so the tree is freed only after
  // perform has returned.
  curl_mime_free(mime);
  return reply;
}

RawReply Get(const std::string& url, const RequestOptions& options) { return perform(curl_easy_init(), url, options); }

// Returns -1 when the connection fails, which keeps it apart from 0 for a connection that gave no
// readable status line.
int SendRaw(std::uint16_t port, const std::string& bytes, int waitMs, std::string* replyOut, bool* closed) {
  if (closed) *closed = false;
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(port);
  inet_pton(AF_INET, "127.0.0.1", &addr.sin_addr);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    ::close(fd);
    return -1;
  }
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    // A send may take only part of the bytes, hence the offset. MSG_NOSIGNAL turns a write to a
    // closed connection into an error return instead of a SIGPIPE that would end the test program.
    const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) break;  // the server may refuse before it has read everything
    sent += static_cast<std::size_t>(n);
  }
  std::string reply;
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
  char buffer[4096];
  while (std::chrono::steady_clock::now() < until) {
    pollfd p{fd, POLLIN, 0};
    // Polling in slices of 50 ms lets the deadline be checked again while the server is silent. A
    // server that keeps the connection open uses up all of waitMs, even after a complete reply.
    if (::poll(&p, 1, 50) <= 0) continue;
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    // Zero is an orderly close and a negative result an error such as a reset; both are reported
    // as closed.
    if (n <= 0) {
      if (closed) *closed = true;
      break;
    }
    reply.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  if (replyOut) *replyOut = reply;
  // Twelve characters are the least that hold a code: in "HTTP/1.1 200" the digits start at index
  // 9.
  if (reply.rfind("HTTP/1.", 0) != 0 || reply.size() < 12) return 0;
  return std::stoi(reply.substr(9, 3));
}

// With '|' as terminator, "a|b|c" gives "a" and "b", and "a||" gives "a" and an empty item. An
// empty body gives no items.
std::vector<std::string> SplitList(const std::string& body, char terminator) {
  std::vector<std::string> items;
  std::size_t start = 0;
  for (std::size_t i = 0; i < body.size(); ++i) {
    if (body[i] == terminator) {
      items.push_back(body.substr(start, i - start));
      start = i + 1;
    }
  }
  return items;
}

}  // namespace cw::test
