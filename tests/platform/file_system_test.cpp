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

}  // namespace
}  // namespace cw
