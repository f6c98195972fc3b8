/*
 * Builds the HTTP posts for listing, uploading, recording, liking and downloading maps, without
 * sending them. Apart from the older upload, each takes the folder address that MapFolderAddress
 * makes from the base address and appends a script name to it. MapListScript and MapListRequest
 * pick their texts from tables indexed by the MapList value, and MapListTerminator gives the
 * character needed to read the reply.
 */
#include "sharing/map_requests.hpp"

#include <cmath>
#include <cstdio>

#include "sharing/map_list_reader.hpp"

namespace cw {
namespace {

// Indexed by the numeric value of MapList, as is kListField below, so both tables must keep the
// enum's order: Names, Links, Ids, Likes, Authors.
constexpr const char* kListBase[5] = {"/demonstration", "/demonstrationLinks", "/demonstrationID", "/demonstrationLike",
                                      "/demonstrationAutor"};
// Each pair is a form field's name and the fixed value sent in it.
constexpr const char* kListField[5][2] = {
    {"name", "Name"}, {"download", "Link"}, {"id", "ID"}, {"like", "quantityLikes"}, {"autor", "AutorName"}};

}  // namespace

std::string MapFolderAddress(const std::string& baseAddress) {
  std::string base = baseAddress;
  while (!base.empty() && base.back() == '/') base.pop_back();
  return base + "/UploadPlayersLevel";
}

// The list picks the stem and the variant the ending: Names with variant 1 gives
// "/demonstration_by_novely.php".
std::string MapListScript(MapList list, int variant) {
  const char* suffix = variant == 0 ? ".php" : variant == 1 ? "_by_novely.php" : "_by_likes.php";
  return std::string(kListBase[static_cast<int>(list)]) + suffix;
}

char MapListTerminator(MapList list) {
  switch (list) {
    case MapList::Names: return NameTerminator;
    case MapList::Links: return LinkTerminator;
    case MapList::Ids: return IdTerminator;
    case MapList::Likes: return LikeTerminator;
    case MapList::Authors: return AuthorTerminator;
  }
  // Reached only for a value outside the enum; the switch covers each named list.
  return NameTerminator;
}

HttpRequest MapListRequest(const std::string& folder, MapList list, int variant) {
  HttpForm form;
  form.AddField(kListField[static_cast<int>(list)][0], kListField[static_cast<int>(list)][1]);
  return HttpRequest::Post(folder + MapListScript(list, variant), std::move(form));
}

HttpRequest MapUploadRequest(const std::string& folder, const std::string& levelName, Bytes levelBytes) {
  HttpForm form;
  // The file name sent here has to match the one MapRecordRequest puts in its link: level name
  // plus ".txt".
  form.AddFile("fileUpload", levelName + ".txt", "file/txt", std::move(levelBytes));
  return HttpRequest::Post(folder + "/uploadParkourMap.php", std::move(form));
}

HttpRequest MapRecordRequest(const std::string& folder, const std::string& levelName, std::size_t fileSize,
                             const std::string& author, const std::tm& localDate) {
  HttpForm form;
  form.AddField("worldName", levelName);
  form.AddField("size", RecordSizeText(fileSize));
  form.AddField("author", author);
  // The link is the folder address plus the file name, so the record must be given the same folder
  // and level name as the upload.
  form.AddField("downloadlink", folder + "/" + levelName + ".txt");
  form.AddField("date", RecordDateText(localDate));
  return HttpRequest::Post(folder + "/fillingDataBase.php", std::move(form));
}

HttpRequest MapLikeRequest(const std::string& folder, int id) {
  HttpForm form;
  form.AddField("SaveRe", std::to_string(id));
  return HttpRequest::Post(folder + "/saveLike.php", std::move(form));
}

HttpRequest MapDownloadRequest(const std::string& folder, const std::string& link) {
  HttpForm form;
  form.AddField("DownL", link);
  return HttpRequest::Post(folder + "/downloadMap.php", std::move(form));
}

HttpRequest OlderMapUploadRequest(const std::string& olderBase, const std::string& levelName, Bytes levelBytes) {
  std::string base = olderBase;
  while (!base.empty() && base.back() == '/') base.pop_back();
  HttpForm form;
  // Here the first argument is the ".txt" name and the second the bare level name, whereas
  // MapUploadRequest passes the fixed "fileUpload" first.
  form.AddFile(levelName + ".txt", levelName, "level/txt", std::move(levelBytes));
  return HttpRequest::Post(base + "/uploadParkourMap.php", std::move(form));
}

std::string RecordSizeText(std::size_t bytes) {
  const float size = static_cast<float>(bytes);
  // A float holds whole numbers exactly up to 16,777,216, so below this limit the digits are the
  // true byte count.
  if (size < 1e7f) return std::to_string(static_cast<long long>(size));
  // Seven significant digits with an exponent, as the general format writes large floats.
  char text[32];
  // From here on the size is rounded: 12,500,000 bytes gives "1.250000E+07", which the trimming
  // below turns into "1.25E+07".
  std::snprintf(text, sizeof text, "%.6E", static_cast<double>(size));
  std::string s(text);
  // "1.234568E+07": strip trailing zeros of the mantissa ("1.000000E+07" -> "1E+07").
  const auto e = s.find('E');
  std::string mantissa = s.substr(0, e);
  while (!mantissa.empty() && mantissa.back() == '0') mantissa.pop_back();
  // With all decimals stripped the point is left at the end, as in "2." for 20,000,000, and has to
  // go too.
  if (!mantissa.empty() && mantissa.back() == '.') mantissa.pop_back();
  return mantissa + s.substr(e);
}

std::string RecordDateText(const std::tm& localDate) {
  char text[48];
  // tm counts years from 1900 and months from 0, so 124, 2 and 9 become "2024:03:09".
  std::snprintf(text, sizeof text, "%04d:%02d:%02d", localDate.tm_year + 1900, localDate.tm_mon + 1, localDate.tm_mday);
  return text;
}

}  // namespace cw
