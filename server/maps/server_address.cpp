/*
 * Splits a HOST:PORT text into its parts and joins parts back into that form, adding brackets when
 * the host is IPv6.
 */
#include "server_address.hpp"

#include <charconv>

namespace cw::maps {

Result<ServerAddress> ParseServerAddress(const std::string& text) {
  ServerAddress out;
  std::string portText;
  if (!text.empty() && text.front() == '[') {
    const auto close = text.find(']');
    if (close == std::string::npos || close + 1 >= text.size() || text[close + 1] != ':') {
      return Error{"expected [IPv6]:PORT, got \"" + text + "\""};
    }
    out.host = text.substr(1, close - 1);
    portText = text.substr(close + 2);
  } else {
    const auto colon = text.rfind(':');
    // A second colon outside brackets means a bare IPv6 host, where the port cannot be told apart:
    // "::1:80" is refused.
    if (colon == std::string::npos || text.find(':') != colon) return Error{"expected HOST:PORT, got \"" + text + "\""};
    out.host = text.substr(0, colon);
    portText = text.substr(colon + 1);
  }
  unsigned port = 0;
  const auto [end, ec] = std::from_chars(portText.data(), portText.data() + portText.size(), port);
  // from_chars stops at the first character that is no digit, so "80x" parses as 80 and only the
  // end check refuses it.
  if (out.host.empty() || portText.empty() || ec != std::errc() || end != portText.data() + portText.size() ||
      port > 65535) {
    return Error{"expected HOST:PORT with a port from 0 to 65535, got \"" + text + "\""};
  }
  out.port = static_cast<std::uint16_t>(port);
  return out;
}

std::string FormatServerAddress(const std::string& host, std::uint16_t port) {
  const bool v6 = host.find(':') != std::string::npos;
  return (v6 ? "[" + host + "]" : host) + ":" + std::to_string(port);
}

}  // namespace cw::maps
