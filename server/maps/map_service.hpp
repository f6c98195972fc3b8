#pragma once
// The map folder's scripts: upload, record, the fifteen list replies, likes and downloads,
// answered the way the game's client sends and reads them.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "http_server.hpp"
#include "json_log.hpp"
#include "level_folder.hpp"
#include "list_cache.hpp"
#include "map_store.hpp"
#include "rate_limiter.hpp"

namespace cw::maps {

class ThumbnailMaker;

struct MapServiceSettings {
  // Scheme and host that the download links handed out start with.
  std::string publicUrl = "http://127.0.0.1:8080";
  // How long an uploaded file waits for its record.
  std::int64_t uploadWindowSeconds = 600;
  int uploadsPerHour = 10;
  int likesPerMinute = 60;
};

class MapService {
 public:
  MapService(MapStore& store, LevelFolder& files, ListCache& lists, JsonLog& log, MapServiceSettings settings,
             ThumbnailMaker* thumbnails = nullptr);

  HttpServerReply Handle(const HttpServerRequest& request);
  // True for the paths whose bodies may be as large as a level file.
  static bool IsUploadPath(std::string_view path);
  std::string LinkOf(const MapRecord& record) const;

 private:
  HttpServerReply upload(const HttpServerRequest& request, const HttpFilePart& part, const std::string& name);
  HttpServerReply record(const HttpServerRequest& request);
  HttpServerReply like(const HttpServerRequest& request);
  HttpServerReply download(const std::string& link);
  HttpServerReply thumbnail(const std::string& path);
  HttpServerReply list(int order, int kind);
  HttpServerReply health();
  std::optional<MapRecord> findRecord(std::int32_t id);
  void makeThumbnail(const MapRecord& record, const std::string& bytes);

  MapStore& store_;
  LevelFolder& files_;
  ListCache& lists_;
  JsonLog& log_;
  MapServiceSettings settings_;
  ThumbnailMaker* thumbnails_;
  RateLimiter uploads_;
  RateLimiter likes_;
};

std::int64_t UnixNow();

}  // namespace cw::maps
