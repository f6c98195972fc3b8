/*
 * Checks how HTTP text is written and read: form fields joined into url-encoded bodies and
 * queries, the encoding a request picks, and reply bytes decoded into UTF-8. The encoder and
 * decoder tests run from tables whose rows become separately named tests. The others build an
 * HttpForm by hand and compare whole strings, so field order and separators count as much as
 * escapes.
 */
#include "platform/net/url_encoding.hpp"

#include <gtest/gtest.h>

#include <string>

#include "platform/net/http_client.hpp"

namespace cw::test {
namespace {

// The name ends up in the gtest test name, so it must be unique in its table and free of spaces
// and punctuation. The texts are std::string so that a row can hold a zero byte.
struct EncodeCase {
  const char* name;
  std::string text;
  std::string encoded;
};

class FormUrlEncoding : public ::testing::TestWithParam<EncodeCase> {};

TEST_P(FormUrlEncoding, EncodesAsBrowsersDo) {
  EXPECT_EQ(FormUrlEncode(GetParam().text), GetParam().encoded);
}

// Escaping goes byte by byte: C3 B6, one character in UTF-8, becomes %C3%B6. A space turns into +,
// so a real plus needs %2B to stay distinct. ControlBytes gives the length 5 because a plain
// literal would end at its zero byte.
INSTANTIATE_TEST_SUITE_P(
    Cases, FormUrlEncoding,
    ::testing::Values(EncodeCase{"Empty", "", ""}, EncodeCase{"LettersAndDigits", "Tower42", "Tower42"},
                      EncodeCase{"KeptMarks", "a-b.c_d*e", "a-b.c_d*e"},
                      EncodeCase{"SpaceIsPlus", "my level", "my+level"},
                      EncodeCase{"PlusItselfIsEscaped", "1+1", "1%2B1"},
                      EncodeCase{"FormAndUrlDelimiters", "a&b=c?d/e#f%g", "a%26b%3Dc%3Fd%2Fe%23f%25g"},
                      EncodeCase{"MapServerTerminators", "^&*", "%5E%26*"},
                      EncodeCase{"TildeAndColon", "~2024:03:09", "%7E2024%3A03%3A09"},
                      EncodeCase{"ControlBytes", std::string("a\nb\0c", 5), "a%0Ab%00c"},
                      EncodeCase{"TwoByteUtf8", "J\xC3\xB6rg", "J%C3%B6rg"},
                      EncodeCase{"Cyrillic", "\xD0\x9F\xD1\x80", "%D0%9F%D1%80"},
                      EncodeCase{"FourByteUtf8", "\xF0\x9F\x98\x80", "%F0%9F%98%80"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UrlEncodedForm, JoinsTextFieldsInOrderAndEncodesNamesToo) {
  HttpForm form;
  form.AddField("worldName", "Tower Top")
      .AddField("size", "900")
      .AddField("a&b", "")
      .AddField("date", "2024:03:09");
  // An empty value still leaves its name and equals sign, as in a%26b=.
  EXPECT_EQ(EncodeUrlEncodedForm(form), "worldName=Tower+Top&size=900&a%26b=&date=2024%3A03%3A09");
  form.AddFile("fileUpload", "Tower.txt", "file/txt", Bytes{1, 2});
  EXPECT_EQ(EncodeUrlEncodedForm(form), "worldName=Tower+Top&size=900&a%26b=&date=2024%3A03%3A09")
      << "a file part cannot travel url-encoded";
}

// The separator is ? for a bare URL, & after an existing query and nothing after a trailing ?; an
// empty form leaves the URL unchanged.
TEST(UrlEncodedForm, QueryJoinsTheUrlWhateverItEndsWith) {
  HttpForm form;
  form.AddField("q", "a b");
  EXPECT_EQ(AppendQuery("http://h/list.php", form), "http://h/list.php?q=a+b");
  EXPECT_EQ(AppendQuery("http://h/list.php?page=2", form), "http://h/list.php?page=2&q=a+b");
  EXPECT_EQ(AppendQuery("http://h/list.php?", form), "http://h/list.php?q=a+b");
  EXPECT_EQ(AppendQuery("http://h/list.php", HttpForm{}), "http://h/list.php");
}

TEST(HttpRequestEncoding, MultipartWhenAskedOrWhenAFileTravels) {
  HttpForm text;
  text.AddField("SaveRe", "7");
  HttpForm upload;
  upload.AddFile("fileUpload", "Tower.txt", "file/txt", Bytes{0x00, 0x01, 0xFF});
  EXPECT_EQ(HttpRequest::Post("u", text).encoding(), FormEncoding::UrlEncoded);
  EXPECT_STREQ(HttpRequest::Post("u", text).contentType(), "application/x-www-form-urlencoded");
  EXPECT_EQ(HttpRequest::Post("u", upload).encoding(), FormEncoding::Multipart);
  EXPECT_EQ(HttpRequest::PostMultipart("u", text).encoding(), FormEncoding::Multipart);
  EXPECT_STREQ(HttpRequest::PostMultipart("u", text).contentType(), "multipart/form-data");
}

struct TextCase {
  const char* name;
  std::string contentType;
  std::string bytes;
  std::string text;
};

class ReplyText : public ::testing::TestWithParam<TextCase> {};

TEST_P(ReplyText, DecodesTheDeclaredCharsetIntoUtf8) {
  HttpReply reply;
  reply.contentType = GetParam().contentType;
  reply.body.assign(GetParam().bytes.begin(), GetParam().bytes.end());
  EXPECT_EQ(reply.text(), GetParam().text);
  EXPECT_EQ(std::string(reply.body.begin(), reply.body.end()), GetParam().bytes)
      << "the bytes stay as received";
}

// Latin-1 F6 is U+00F6, so UTF-8 gives C3 B6. A bad byte under a known charset becomes U+FFFD (EF
// BF BD), while an unknown charset name keeps even an F6 that is not valid UTF-8.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReplyText,
    ::testing::Values(
        TextCase{"NoHeaderMeansUtf8", "", "J\xC3\xB6rg^", "J\xC3\xB6rg^"},
        TextCase{"NoCharsetMeansUtf8", "text/html", "J\xC3\xB6rg^", "J\xC3\xB6rg^"},
        TextCase{"Utf8Declared", "text/html; charset=UTF-8", "a^", "a^"},
        TextCase{"QuotedLatin1", "text/plain;Charset=\"ISO-8859-1\"", "J\xF6rg^", "J\xC3\xB6rg^"},
        TextCase{"Windows1251", "text/html; charset=windows-1251", "\xCF\xF0\xE8^",
                 "\xD0\x9F\xD1\x80\xD0\xB8^"},
        TextCase{"AsciiAmongOtherParameters", "text/plain; charset=us-ascii; x=1", "a^", "a^"},
        TextCase{"UndecodableByteBecomesReplacement", "text/plain; charset=shift_jis", "a\x80z",
                 "a\xEF\xBF\xBDz"},
        TextCase{"UnknownCharsetKeepsBytes", "text/plain; charset=x-unheard-of", "a\xF6^", "a\xF6^"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace cw::test
