#pragma once
// "host:port" as the listen flag takes it; IPv6 hosts in brackets ("[::1]:8080").
#include <cstdint>
#include <string>

#include "platform/result.hpp"

namespace cw::maps {

struct ServerAddress {
  std::string host;
  std::uint16_t port = 0;
};

Result<ServerAddress> ParseServerAddress(const std::string& text);
std::string FormatServerAddress(const std::string& host, std::uint16_t port);

}  // namespace cw::maps
