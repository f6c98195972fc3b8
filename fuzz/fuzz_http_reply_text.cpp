// Reply headers and bodies come from whatever server answers, so decoding them must survive
// any bytes. Input: the Content-Type value up to the first newline, then the body.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/net/http_client.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::size_t newline = input.find('\n');
  cw::HttpReply reply;
  reply.contentType = input.substr(0, newline);
  if (newline != std::string::npos) reply.body.assign(data + newline + 1, data + size);
  const std::string charset = cw::CharsetOf(reply.contentType);
  const std::string text = reply.text();
  // UTF-8 bodies are handed over exactly as received.
  if ((charset.empty() || charset == "utf-8") && text != std::string(reply.body.begin(), reply.body.end())) {
    std::abort();
  }
  return 0;
}
