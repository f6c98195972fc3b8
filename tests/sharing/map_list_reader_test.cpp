/*
 * Checks the text formats exchanged with the map server without any server or engine. The list
 * tests run tables of reply bodies through the readers, and the request test builds requests in
 * memory and reads their addresses and form fields back.
 */
#include "sharing/map_list_reader.hpp"

#include <gtest/gtest.h>

#include "platform/log.hpp"
#include "sharing/map_requests.hpp"

namespace cw::test {
namespace {

// The terminator completes an item, so a body cut off in "beta" loses that item instead of
// yielding half a name. A lone terminator is one empty item, an empty body none, and spaces are
// kept.
TEST(MapListReaderTest, TextListsKeepOnlyTerminatedItems) {
  struct Case {
    std::string body;
    std::vector<std::string> items;
  };
  for (const Case& c : std::vector<Case>{{"alpha^beta^", {"alpha", "beta"}},
                                         {"alpha^beta", {"alpha"}},
                                         {"", {}},
                                         {"^", {""}},
                                         {" spaced name ^", {" spaced name "}}}) {
    EXPECT_EQ(ReadTextList(c.body, '^'), c.items) << c.body;
  }
}

// Spaces around a number and a sign are accepted. The first bad item ends the list, so the 12
// after x is dropped too; 2147483648 is one more than 32 bits hold and ends it the same way.
TEST(MapListReaderTest, NumberListsStopAtTheFirstItemThatIsNotANumber) {
  struct Case {
    std::string body;
    std::vector<std::int32_t> numbers;
  };
  for (const Case& c : std::vector<Case>{{"7*12*", {7, 12}},
                                         {" 7 *12*", {7, 12}},
                                         {"7*x*12*", {7}},
                                         {"+3*-4*", {3, -4}},
                                         {"", {}},
                                         {"2147483647*2147483648*", {2147483647}},
                                         {"5*12", {5}}}) {
    EXPECT_EQ(ReadNumberList(c.body, '*'), c.numbers) << c.body;
  }
  LogCapture log;
  // With the last argument true, the accepted 7 and the rejected x must both reach the log.
  EXPECT_EQ(ReadNumberList("7*x*", '*', true), std::vector<std::int32_t>{7});
  EXPECT_TRUE(log.contains("7"));
  EXPECT_TRUE(log.contains("x"));
}

TEST(MapRequestsTest, ScriptsFieldsAndTheRecord) {
  EXPECT_EQ(MapListScript(MapList::Names, 0), "/demonstration.php");
  EXPECT_EQ(MapListScript(MapList::Links, 1), "/demonstrationLinks_by_novely.php");
  // Variants outside 0 to 2 fall back to the script of variant 2.
  for (int variant : {2, 7, -1}) EXPECT_EQ(MapListScript(MapList::Authors, variant), "/demonstrationAutor_by_likes.php");
  // The base's trailing slash must not become a double slash.
  const std::string folder = MapFolderAddress("http://maps.example:8080/");
  EXPECT_EQ(folder, "http://maps.example:8080/UploadPlayersLevel");

  std::tm date{};
  date.tm_year = 2024 - 1900;
  // Months count from 0, so 2 is written as "03"; the day is padded to "09".
  date.tm_mon = 2;
  date.tm_mday = 9;
  const HttpRequest record = MapRecordRequest(folder, "Tower", 900, "PRO_1234", date);
  EXPECT_EQ(record.url, folder + "/fillingDataBase.php");
  EXPECT_EQ(record.encoding(), FormEncoding::UrlEncoded);
  EXPECT_EQ(*record.form.Value("worldName"), "Tower");
  EXPECT_EQ(*record.form.Value("size"), "900");
  EXPECT_EQ(*record.form.Value("downloadlink"), folder + "/Tower.txt");
  EXPECT_EQ(*record.form.Value("date"), "2024:03:09");
  EXPECT_EQ(RecordSizeText(0), "0");
  EXPECT_EQ(RecordSizeText(9'999'999), "9999999");
  // Seven digits are written out, and the eighth switches to exponent form.
  EXPECT_EQ(RecordSizeText(10'000'000), "1E+07");

  const HttpRequest upload = MapUploadRequest(folder, "Tower", Bytes(900, 1));
  EXPECT_EQ(upload.encoding(), FormEncoding::Multipart);
  const FormFile* file = upload.form.File("fileUpload");
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->fileName, "Tower.txt");
  EXPECT_EQ(file->contentType, "file/txt");
  const HttpRequest older = OlderMapUploadRequest("http://old.example", "Tower", Bytes(3, 1));
  EXPECT_EQ(older.url, "http://old.example/uploadParkourMap.php");
  // Here the form field is called "Tower.txt" and the file "Tower", whereas the newer request uses
  // a fixed field name and puts the extension on the file.
  ASSERT_NE(older.form.File("Tower.txt"), nullptr);
  EXPECT_EQ(older.form.File("Tower.txt")->fileName, "Tower");
  EXPECT_EQ(older.form.File("Tower.txt")->contentType, "level/txt");
}

}  // namespace
}  // namespace cw::test
