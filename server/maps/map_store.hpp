#pragma once
// The map server's database: records, likes and uploads waiting for their record. One
// interface, an embedded SQLite backend and a PostgreSQL backend for several server processes.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "map_record.hpp"
#include "platform/result.hpp"

namespace cw::maps {

enum class LikeOutcome { Counted, AlreadyToday, NoSuchMap };

class MapStore {
 public:
  virtual ~MapStore() = default;

  // Implementations are safe to call from several request threads at once.
  virtual Result<bool> AddPendingUpload(const PendingUpload& upload) = 0;
  // The newest upload of that name from that address received at or after notBefore; it is
  // removed, so one upload lists one record.
  virtual Result<std::optional<PendingUpload>> TakePendingUpload(const std::string& address,
                                                                 const std::string& name,
                                                                 std::int64_t notBefore) = 0;
  // Forgets uploads received before the time and hands back their file keys for deletion.
  virtual Result<std::vector<std::string>> ExpirePendingUploads(std::int64_t before) = 0;

  virtual Result<MapRecord> AddRecord(const NewRecord& record) = 0;
  virtual Result<std::vector<MapRecord>> AllRecords() = 0;
  virtual Result<std::optional<MapRecord>> FindRecord(std::int32_t id) = 0;
  // day: days since the epoch, so one address counts once a day for one map.
  virtual Result<LikeOutcome> AddLike(std::int32_t id, const std::string& address, std::int64_t day) = 0;

  // Grows with every change to the records or likes; lets a process see another's writes.
  virtual Result<std::int64_t> Version() = 0;
  // "sqlite" or "postgresql", for the logs.
  virtual const char* kind() const = 0;
};

// "postgresql://..." or "postgres://..." opens PostgreSQL; "sqlite:PATH" or a bare path opens
// SQLite (created if missing). The error says what failed to open.
Result<std::unique_ptr<MapStore>> OpenMapStore(const std::string& url);

}  // namespace cw::maps
