/*
 * Answers the map server's requests by path. A level is listed in two steps: upload checks and
 * stores the file and leaves a pending row, then record takes that row by sender and name and
 * turns it into a listed map. Lists and health read the ListCache snapshot, which record and like
 * invalidate after a change. Downloads and thumbnails reduce their link or path to a record
 * number, and findRecord turns that into the stored file's key.
 */
#include "map_service.hpp"

#include <charconv>
#include <chrono>
#include <cstring>
#include <span>

#include "map_name_rule.hpp"
#include "storage/nrbf_reader.hpp"
#include "thumbnail_maker.hpp"

namespace cw::maps {
namespace {

constexpr std::string_view kFolder = "/UploadPlayersLevel";
constexpr std::string_view kMapsPath = "/maps/";
constexpr std::string_view kThumbsPath = "/thumbs/";

// Ties a script path to the two indexes that list uses on the snapshot's bodies and etags.
struct ListScript {
  const char* path;
  int order;
  int kind;
};

// Order runs from 0 to 2 (plain, novelty, likes) and kind from 0 to 4. list uses both as indexes
// without a range check, so a new row must stay within what the snapshot holds.
const ListScript kListScripts[] = {
    {"/demonstration.php", 0, 0},          {"/demonstrationLinks.php", 0, 1},
    {"/demonstrationID.php", 0, 2},        {"/demonstrationLike.php", 0, 3},
    {"/demonstrationAutor.php", 0, 4},     {"/demonstration_by_novely.php", 1, 0},
    {"/demonstrationLinks_by_novely.php", 1, 1}, {"/demonstrationID_by_novely.php", 1, 2},
    {"/demonstrationLike_by_novely.php", 1, 3},  {"/demonstrationAutor_by_novely.php", 1, 4},
    {"/demonstration_by_likes.php", 2, 0},       {"/demonstrationLinks_by_likes.php", 2, 1},
    {"/demonstrationID_by_likes.php", 2, 2},     {"/demonstrationLike_by_likes.php", 2, 3},
    {"/demonstrationAutor_by_likes.php", 2, 4},
};

bool endsWith(std::string_view text, std::string_view tail) {
  return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

// "<anything>/maps/<id>.txt" (or the thumbnail form): the record number, nothing else of the
// text is used, so no part of it can reach the file system.
std::optional<std::int32_t> idAfter(std::string_view text, std::string_view marker, std::string_view extension) {
  // The last marker counts, so whatever stands before it, such as the host, is ignored.
  const auto at = text.rfind(marker);
  if (at == std::string_view::npos || !endsWith(text, extension)) return std::nullopt;
  // The marker ends in a slash and the extension holds none, so the two cannot overlap and the
  // length cannot wrap below zero. "/maps/7.txt" has 11 characters: 11 - 0 - 6 - 4 leaves one,
  // "7".
  const std::string_view digits = text.substr(at + marker.size(), text.size() - at - marker.size() - extension.size());
  // Ten digits are enough for the largest 32-bit number, 2147483647; from_chars reports larger
  // ten-digit values as out of range.
  if (digits.empty() || digits.size() > 10) return std::nullopt;
  std::int32_t id = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), id);
  // The whole text must be used up, so "7a" fails. A minus sign parses, which is why the sign of
  // the result is checked too.
  if (ec != std::errc() || end != digits.data() + digits.size() || id <= 0) return std::nullopt;
  return id;
}

// Checks the shape only, four digits, two and two with colons between; month and day ranges are
// not looked at, so "2024:99:99" passes.
bool isDate(const std::string& date) {
  if (date.size() != 10 || date[4] != ':' || date[7] != ':') return false;
  for (int i : {0, 1, 2, 3, 5, 6, 8, 9}) {
    if (date[i] < '0' || date[i] > '9') return false;
  }
  return true;
}

HttpServerReply refuse(int status, const std::string& why) { return HttpServerReply::Text(status, why); }

}  // namespace

std::int64_t UnixNow() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// The limiters read settings_, not the parameter, which has been moved from by then. This relies
// on settings_ being declared before them in the class. The store, folder, cache and log are held
// by reference and must outlive the service; thumbnails may be null, which turns thumbnail making
// off.
MapService::MapService(MapStore& store, LevelFolder& files, ListCache& lists, JsonLog& log,
                       MapServiceSettings settings, ThumbnailMaker* thumbnails)
    : store_(store),
      files_(files),
      lists_(lists),
      log_(log),
      settings_(std::move(settings)),
      thumbnails_(thumbnails),
      uploads_(settings_.uploadsPerHour, 3600),
      likes_(settings_.likesPerMinute, 60) {}

// Must name the same two paths that Handle sends to upload; a new upload route has to be added in
// both places.
bool MapService::IsUploadPath(std::string_view path) {
  return path == "/UploadPlayersLevel/uploadParkourMap.php" || path == "/uploadParkourMap.php";
}

// The counterpart of idAfter: record 7 gives the public URL followed by
// "/UploadPlayersLevel/maps/7.txt". The public URL must not end in a slash. Since download ignores
// the host, links handed out earlier still work after that setting changes.
std::string MapService::LinkOf(const MapRecord& record) const {
  return settings_.publicUrl + std::string(kFolder) + std::string(kMapsPath) + std::to_string(record.id) + ".txt";
}

// Paths are tried from the exact ones to the prefixes, and the first match answers. The two paths
// outside the level folder come first, because everything after them is compared with the folder
// name cut off.
HttpServerReply MapService::Handle(const HttpServerRequest& request) {
  const std::string& path = request.path;
  const bool post = request.method == "POST";
  if (path == "/health") return health();
  if (path == "/uploadParkourMap.php") {
    // The older form: one file part named after the level, the bare level name as file name.
    if (!post) return refuse(405, "uploads are sent with POST");
    if (request.formBroken || request.files.empty()) return refuse(400, "the upload holds no file part");
    return upload(request, request.files.front(), request.files.front().fileName);
  }
  if (path.rfind(kFolder, 0) != 0) return refuse(404, "no such path");
  const std::string_view script = std::string_view(path).substr(kFolder.size());

  if (script == "/uploadParkourMap.php") {
    if (!post) return refuse(405, "uploads are sent with POST");
    if (request.formBroken) return refuse(400, "the upload form is broken");
    // Parts with another field name are skipped; the first fileUpload part decides the reply, even
    // if others follow.
    for (const auto& part : request.files) {
      if (part.field != "fileUpload") continue;
      if (!endsWith(part.fileName, ".txt")) return refuse(400, "the file name must end in .txt");
      // The level name is the file name without its extension: "Tower.txt" becomes "Tower". The
      // later record must give the same name to find this upload.
      return upload(request, part, part.fileName.substr(0, part.fileName.size() - 4));
    }
    return refuse(400, "the upload holds no part named fileUpload");
  }
  if (script == "/fillingDataBase.php") {
    if (!post) return refuse(405, "records are sent with POST");
    return record(request);
  }
  if (script == "/saveLike.php") {
    if (!post) return refuse(405, "likes are sent with POST");
    return like(request);
  }
  if (script == "/downloadMap.php") {
    // The field holds a whole link as the lists hand it out; the plain path further down goes
    // through the same download.
    const std::string* link = request.field("DownL");
    if (request.formBroken || !link) return refuse(400, "the request names no map (field DownL)");
    return download(*link);
  }
  for (const auto& s : kListScripts) {
    if (script == s.path) return list(s.order, s.kind);
  }
  if (script.rfind(kMapsPath, 0) == 0) return download(std::string(script));
  if (script.rfind(kThumbsPath, 0) == 0) return thumbnail(std::string(script));
  return refuse(404, "no such path");
}

// Name, rate and level format are checked before anything is written, so a refused upload leaves
// neither a file nor a row.
HttpServerReply MapService::upload(const HttpServerRequest& request, const HttpFilePart& part, const std::string& name) {
  if (const std::string why = CheckListedName(name); !why.empty()) return refuse(400, "refused level name: " + why);
  const std::int64_t now = UnixNow();
  if (!uploads_.Allow(request.clientAddress, now)) return refuse(429, "too many uploads from this address; try later");
  const auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(part.bytes.data()), part.bytes.size());
  if (auto level = ReadLevel(bytes); !level) return refuse(422, "not a level file: " + level.error());

  // Old uploads are cleared here, on the next accepted upload, as no timer does it. The rows go
  // first and return the keys of the files to delete. If the clearing fails, the new upload still
  // goes on.
  if (auto expired = store_.ExpirePendingUploads(now - settings_.uploadWindowSeconds)) {
    for (const auto& key : *expired) files_.Remove(key);
  }
  // The file is stored before its row, because the row needs the key. If the row then fails, the
  // file is removed, as nothing would refer to it.
  auto key = files_.Store(part.bytes);
  if (!key) {
    log_.Error("upload_not_stored", {{"error", key.error()}});
    return refuse(500, "the file could not be stored");
  }
  auto added = store_.AddPendingUpload(
      {request.clientAddress, name, *key, static_cast<std::int64_t>(part.bytes.size()), now});
  if (!added) {
    files_.Remove(*key);
    log_.Error("upload_not_stored", {{"error", added.error()}});
    return refuse(500, "the upload could not be stored");
  }
  log_.Info("upload_received", {{"name", name}, {"bytes", static_cast<int>(part.bytes.size())},
                                {"address", request.clientAddress}});
  return HttpServerReply::Text(200, "Uploaded " + name);
}

HttpServerReply MapService::record(const HttpServerRequest& request) {
  const std::string* name = request.field("worldName");
  const std::string* author = request.field("author");
  const std::string* date = request.field("date");
  // The size and downloadlink fields must be present but their values are not used: the size comes
  // from the pending upload and links are built from the record number.
  if (request.formBroken || !name || !author || !date || !request.field("size") || !request.field("downloadlink")) {
    return refuse(400, "the record lacks a field (worldName, size, author, downloadlink, date)");
  }
  if (const std::string why = CheckListedName(*name); !why.empty()) return refuse(400, "refused level name: " + why);
  if (const std::string why = CheckListedName(*author); !why.empty()) return refuse(400, "refused author: " + why);
  if (!isDate(*date)) return refuse(400, "the date is not of the form YYYY:MM:DD");
  const std::int64_t now = UnixNow();
  // Only a file this sender uploaded lately is listed: a record can neither point at another
  // player's map nor list a map whose file never arrived.
  auto pending = store_.TakePendingUpload(request.clientAddress, *name, now - settings_.uploadWindowSeconds);
  // Two levels of result: the outer one is a database failure, the inner one an empty answer when
  // no matching upload waits.
  if (!pending) {
    log_.Error("record_failed", {{"error", pending.error()}});
    return refuse(500, "the record could not be stored");
  }
  if (!pending->has_value()) {
    // The window is kept in seconds and shown in minutes, so the default 600 reads as 10.
    return refuse(409, "no upload of this level from this address in the last " +
                           std::to_string(settings_.uploadWindowSeconds / 60) + " minutes");
  }
  const PendingUpload& file = **pending;
  auto stored = store_.AddRecord({*name, *author, *date, file.fileKey, file.size, now, request.clientAddress});
  // The pending row is already taken at this point, so expiry would no longer find this file; it
  // is removed here instead.
  if (!stored) {
    files_.Remove(file.fileKey);
    log_.Error("record_failed", {{"error", stored.error()}});
    return refuse(500, "the record could not be stored");
  }
  // The lists are invalidated as soon as the record exists. The thumbnail comes after, and its
  // failure does not change the reply.
  lists_.Invalidate();
  if (auto bytes = files_.Read(file.fileKey)) makeThumbnail(*stored, **bytes);
  log_.Info("map_listed", {{"id", stored->id}, {"name", *name}, {"author", *author}});
  return HttpServerReply::Text(200, "Saved");
}

HttpServerReply MapService::like(const HttpServerRequest& request) {
  const std::string* text = request.field("SaveRe");
  if (request.formBroken || !text) return refuse(400, "the like names no map (field SaveRe)");
  std::int32_t id = 0;
  const auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), id);
  // The whole field must be a number. Whether a map has that number is left to AddLike, which
  // answers NoSuchMap.
  if (ec != std::errc() || end != text->data() + text->size()) return refuse(400, "the map id is not a number");
  const std::int64_t now = UnixNow();
  if (!likes_.Allow(request.clientAddress, now)) return refuse(429, "too many likes from this address; try later");
  // Whole days since the epoch: 1700000000 / 86400 gives 19675. A new day for likes therefore
  // starts at midnight UTC.
  auto outcome = store_.AddLike(id, request.clientAddress, now / 86400);
  if (!outcome) {
    log_.Error("like_failed", {{"error", outcome.error()}});
    return refuse(500, "the like could not be stored");
  }
  switch (*outcome) {
    case LikeOutcome::NoSuchMap: return refuse(404, "no such map");
    // A repeated like is answered with 200 and leaves the cached lists alone, since no count
    // changed.
    case LikeOutcome::AlreadyToday: return HttpServerReply::Text(200, "Already liked today");
    case LikeOutcome::Counted: break;
  }
  lists_.Invalidate();
  return HttpServerReply::Text(200, "Liked");
}

// The snapshot answers without a database query, and the store is asked on a miss or when there is
// no snapshot. Callers need the file key, so an outdated like count in the snapshot does no harm.
// A database error comes back as an empty result, the same as an unknown map.
std::optional<MapRecord> MapService::findRecord(std::int32_t id) {
  if (auto snap = lists_.Current()) {
    if (auto it = snap->byId.find(id); it != snap->byId.end()) return it->second;
  }
  // Another server process may have listed it since the snapshot was built.
  auto found = store_.FindRecord(id);
  return found ? *found : std::nullopt;
}

HttpServerReply MapService::download(const std::string& link) {
  const auto id = idAfter(link, kMapsPath, ".txt");
  if (!id) return refuse(404, "no such map");
  const auto record = findRecord(*id);
  if (!record) return refuse(404, "no such map");
  auto bytes = files_.Read(record->fileKey);
  // A listed map whose file cannot be read is logged as an error, unlike an unknown number,
  // because the record says the file should be there.
  if (!bytes) {
    log_.Error("map_file_missing", {{"id", *id}, {"error", bytes.error()}});
    return refuse(404, "the map's file is missing");
  }
  HttpServerReply reply;
  reply.contentType = "application/octet-stream";
  reply.body = *bytes;
  return reply;
}

HttpServerReply MapService::thumbnail(const std::string& path) {
  const auto id = idAfter(path, kThumbsPath, ".png");
  if (!id) return refuse(404, "no such thumbnail");
  const auto record = findRecord(*id);
  if (!record) return refuse(404, "no such thumbnail");
  // The thumbnail lies beside the level under the same key with its own extension.
  auto png = files_.Read(record->fileKey, ".png");
  if (!png) {
    // Made on first request for maps listed before thumbnails existed.
    auto bytes = files_.Read(record->fileKey);
    if (!bytes) return refuse(404, "no such thumbnail");
    makeThumbnail(*record, **bytes);
    // makeThumbnail returns nothing, so reading again is how its outcome is learned; without a
    // maker, or after a failure, the reply is 404.
    png = files_.Read(record->fileKey, ".png");
    if (!png) return refuse(404, "no such thumbnail");
  }
  HttpServerReply reply;
  reply.contentType = "image/png";
  reply.body = *png;
  reply.headers.emplace_back("Cache-Control", "max-age=86400");
  return reply;
}

// Failures end as log warnings: a map stays listed and can be downloaded without its picture.
void MapService::makeThumbnail(const MapRecord& record, const std::string& bytes) {
  if (!thumbnails_) return;
  auto png = thumbnails_->Make(bytes);
  if (!png) {
    log_.Warn("thumbnail_failed", {{"id", record.id}, {"error", png.error()}});
    return;
  }
  if (auto stored = files_.StoreAs(record.fileKey, *png, ".png"); !stored) {
    log_.Warn("thumbnail_failed", {{"id", record.id}, {"error", stored.error()}});
  }
}

HttpServerReply MapService::list(int order, int kind) {
  auto snap = lists_.Current();
  if (!snap) return refuse(503, "the map list cannot be read right now");
  HttpServerReply reply;
  // Body and etag come from one snapshot, so they match even if the lists are rebuilt meanwhile.
  reply.body = snap->bodies[order][kind];
  reply.etag = snap->etags[order][kind];
  return reply;
}

// Health depends on the list snapshot: without one the reply is 503, so a monitor sees the same
// state as a client asking for a list.
HttpServerReply MapService::health() {
  auto snap = lists_.Current();
  HttpServerReply reply;
  reply.contentType = "application/json";
  if (!snap) {
    reply.status = 503;
    reply.body = std::make_shared<const std::string>(
        JsonBuilder::Object().set("status", "unavailable").set("store", store_.kind()).dump());
    return reply;
  }
  reply.body = std::make_shared<const std::string>(JsonBuilder::Object()
                                                       .set("status", "ok")
                                                       .set("store", store_.kind())
                                                       .set("maps", static_cast<int>(snap->byId.size()))
                                                       .dump());
  return reply;
}

}  // namespace cw::maps
