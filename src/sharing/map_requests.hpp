#pragma once
// The requests the game sends to the map server, built in one place.
#include <ctime>
#include <string>

#include "platform/file_system.hpp"
#include "platform/net/http_client.hpp"

namespace cw {

enum class MapList { Names, Links, Ids, Likes, Authors };

// base address + "/UploadPlayersLevel"
std::string MapFolderAddress(const std::string& baseAddress);
// The script of a list in a sort variant: 0 plain, 1 by novelty, anything else by likes.
std::string MapListScript(MapList list, int variant);
char MapListTerminator(MapList list);

HttpRequest MapListRequest(const std::string& folder, MapList list, int variant);
HttpRequest MapUploadRequest(const std::string& folder, const std::string& levelName, Bytes levelBytes);
HttpRequest MapRecordRequest(const std::string& folder, const std::string& levelName, std::size_t fileSize,
                             const std::string& author, const std::tm& localDate);
HttpRequest MapLikeRequest(const std::string& folder, int id);
HttpRequest MapDownloadRequest(const std::string& folder, const std::string& link);
// The older upload form: to its own base address, no record after it.
HttpRequest OlderMapUploadRequest(const std::string& olderBase, const std::string& levelName, Bytes levelBytes);

// A file length as the record carries it: a single-precision number in the general format,
// plain digits below 10,000,000 bytes.
std::string RecordSizeText(std::size_t bytes);
// "2024:03:09"
std::string RecordDateText(const std::tm& localDate);

}  // namespace cw
