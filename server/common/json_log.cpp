/*
 * Turns one event into a single line of JSON with a UTC time stamp and writes it to the log's C
 * stream. The line is built before the lock is taken, so threads wait for one another only while
 * printing and flushing, and lines do not mix.
 */
#include "common/json_log.hpp"

#include <chrono>
#include <ctime>

namespace cw::server {

void JsonLog::write(const char* level, std::string_view event, Fields fields) {
  // Quiet drops only the info level; warnings and errors still get through.
  if (quiet_ && std::string_view(level) == "info") return;
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  // Milliseconds within the second: an epoch time of 5,123 ms leaves 123.
  const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char stamp[64];
  std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(millis));
  JsonBuilder line = JsonBuilder::Object();
  line.set("time", stamp);
  line.set("level", level);
  line.set("event", std::string(event));
  for (const auto& [key, value] : fields) line.set(key, value);
  const std::string text = line.dump();
  std::lock_guard lock(mutex_);
  std::fprintf(out_, "%s\n", text.c_str());
  std::fflush(out_);
}

}  // namespace cw::server
