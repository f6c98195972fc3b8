#include <gtest/gtest.h>

#include <filesystem>

#include "platform/file_system.hpp"
#include "support/temp_dir.hpp"

namespace cw {
namespace {

TEST(FileSystemTest, WholeFilesAndTextListings) {
  test::TempDir dir;
  FileSystem files(dir.path());
  const auto folder = dir.path() / "Levels" / "Created";
  ASSERT_TRUE(files.CreateFolder(folder));
  EXPECT_TRUE(files.ListTxt(folder).empty());

  ASSERT_TRUE(files.WriteAll(folder / "b.txt", Bytes{1, 2, 3}));
  ASSERT_TRUE(files.WriteAll(folder / "a.txt", std::string("hello")));
  ASSERT_TRUE(files.WriteAll(folder / "notes.md", std::string("x")));
  EXPECT_EQ(files.ListTxt(folder), (std::vector<std::string>{"a.txt", "b.txt"}));
  EXPECT_EQ(files.ReadAll(folder / "b.txt"), (Bytes{1, 2, 3}));
  EXPECT_EQ(files.Length(folder / "a.txt"), 5u);

  ASSERT_TRUE(files.WriteAll(folder / "a.txt", Bytes{}));
  EXPECT_EQ(files.Length(folder / "a.txt"), 0u) << "rewriting replaces the whole file";
  EXPECT_TRUE(files.Delete(folder / "a.txt"));
  EXPECT_FALSE(files.Exists(folder / "a.txt"));
  EXPECT_FALSE(files.ReadAll(folder / "a.txt").has_value());
  EXPECT_FALSE(files.Length(folder / "a.txt").has_value());
  EXPECT_TRUE(files.ListTxt(dir.path() / "missing").empty());
  EXPECT_FALSE(files.WriteAll(dir.path() / "missing" / "x.txt", Bytes{1})) << "no folder is made implicitly";
}

// Delete answers whether the path is free afterwards: a file that was never there is no
// failure, a folder with something in it (what stays, like a file in use) is.
TEST(FileSystemTest, DeleteTellsWhetherAnythingStays) {
  test::TempDir dir;
  FileSystem files(dir.path());
  ASSERT_TRUE(files.WriteAll(dir.path() / "a.txt", Bytes{1}));
  EXPECT_TRUE(files.Delete(dir.path() / "a.txt"));
  EXPECT_TRUE(files.Delete(dir.path() / "a.txt")) << "already gone";
  std::filesystem::create_directories(dir.path() / "b.txt" / "inside");
  EXPECT_FALSE(files.Delete(dir.path() / "b.txt"));
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "b.txt" / "inside"));
}

// Files are read in blocks: every size around a block's edge, and a source without a size
// (a pipe), must come back whole.
TEST(FileSystemTest, ReadingWholeFilesOfAnySize) {
  test::TempDir dir;
  for (std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{65535}, std::size_t{65536},
                           std::size_t{65537}, std::size_t{300000}}) {
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
    ASSERT_TRUE(WriteFileAtomically(dir.path() / "f.bin", bytes.data(), bytes.size()));
    EXPECT_EQ(ReadWholeFile(dir.path() / "f.bin"), bytes) << size;
  }
  const auto proc = ReadWholeFile("/proc/self/status");
  ASSERT_TRUE(proc.has_value());
  EXPECT_GT(proc->size(), 100u) << "a file that reports no size is read to its end";
  EXPECT_FALSE(ReadWholeFile(dir.path() / "missing").has_value());
}

}  // namespace
}  // namespace cw
