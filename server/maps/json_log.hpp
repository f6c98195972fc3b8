#pragma once
// The servers' shared structured log, under this server's namespace.
#include "common/json_log.hpp"

namespace cw::maps {
using JsonLog = server::JsonLog;
}  // namespace cw::maps
