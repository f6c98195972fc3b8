/*
 * Checks the analytics sink that appends level-up events to a file as JSON lines, using a
 * temporary directory and a fixed clock so the text can be compared exactly. The file is read back
 * while the sink is still open, which shows that a line reaches the disk without waiting for the
 * sink to close.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "platform/analytics_file.hpp"
#include "platform/json/json_value.hpp"
#include "support/temp_dir.hpp"

namespace cw {
namespace {

std::vector<std::string> linesOf(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// 2024-05-01 12:00:00.250 UTC.
std::chrono::system_clock::time_point fixedMoment() {
  return std::chrono::system_clock::time_point(std::chrono::milliseconds(1714564800250LL));
}

TEST(FileAnalyticsTest, EachEventIsOneJsonLineOnDiskAsSoonAsItIsLogged) {
  test::TempDir dir;
  const auto file = dir.path() / FileAnalytics::FILE_NAME;
  {
    // The inner block closes this stream, so the earlier line is on disk before the sink opens the
    // same file.
    std::ofstream earlier(file);
    earlier << "{\"event\":\"level_up\",\"level\":1,\"timestamp\":\"2024-04-30T08:00:00.000Z\"}\n";
  }
  FileAnalytics sink(file, fixedMoment);

  ASSERT_TRUE(sink.LogLevelUp(3));
  ASSERT_EQ(linesOf(file).size(), 2u) << "written through, while the sink still lives; earlier runs' lines stay";
  EXPECT_EQ(linesOf(file)[1], R"({"event":"level_up","level":3,"timestamp":"2024-05-01T12:00:00.250Z"})");
  ASSERT_TRUE(sink.LogLevelUp(4));
  const auto lines = linesOf(file);
  ASSERT_EQ(lines.size(), 3u);
  const auto last = ParseJson(lines[2]);
  ASSERT_TRUE(last.ok()) << last.error();
  // The fallback 0 differs from the logged 4, so a missing or mistyped level fails here too.
  EXPECT_EQ((*last)["level"].as<int>().valueOr(0), 4);
}

TEST(FileAnalyticsTest, AnUnwritableFileFailsTheReportAndNothingElse) {
  test::TempDir dir;
  // A directory that takes the file's name cannot be opened for writing; the second place fails
  // because its parent directory does not exist.
  std::filesystem::create_directory(dir.path() / FileAnalytics::FILE_NAME);
  for (const auto& place : {dir.path() / FileAnalytics::FILE_NAME, dir.path() / "missing" / FileAnalytics::FILE_NAME}) {
    FileAnalytics sink(place, fixedMoment);
    EXPECT_FALSE(sink.LogLevelUp(2)) << place;
    EXPECT_FALSE(sink.LogLevelUp(3)) << "and again, without ever throwing: " << place;
  }
}

}  // namespace
}  // namespace cw
