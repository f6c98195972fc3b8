#pragma once
// Starting one of our server programs for a test: it logs a "listening" line with the port it
// took (the tests ask for port 0), which is waited for here.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/child_process.hpp"

namespace cw::test {

inline std::string ReadWholeText(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The port the program says it listens on, or nothing when it ended or said nothing in time.
inline std::optional<std::uint16_t> StartListeningServer(ChildProcess& process, const std::filesystem::path& program,
                                                         const std::vector<std::string>& args,
                                                         const std::filesystem::path& logFile,
                                                         std::chrono::seconds patience) {
  auto started = ChildProcess::Start(program, args, logFile);
  if (!started) return std::nullopt;
  process = std::move(*started);
  const std::regex listening("\"event\":\"listening\".*\"port\":([0-9]+)");
  const auto until = std::chrono::steady_clock::now() + patience;
  while (std::chrono::steady_clock::now() < until && process.Running()) {
    std::smatch m;
    const std::string text = ReadWholeText(logFile);
    if (std::regex_search(text, m, listening)) return static_cast<std::uint16_t>(std::stoi(m[1]));
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return std::nullopt;
}

}  // namespace cw::test
