#pragma once
// The one schema of both databases; only how a new record gets its number differs.
#include <string>

namespace cw::maps {

// idColumn: "id INTEGER PRIMARY KEY" (SQLite) or "id SERIAL PRIMARY KEY" (PostgreSQL).
inline std::string MapSchema(const std::string& idColumn) {
  return "CREATE TABLE IF NOT EXISTS maps (\n"
         "  " + idColumn + ",\n"
         "  name TEXT NOT NULL,\n"
         "  author TEXT NOT NULL,\n"
         "  date TEXT NOT NULL,\n"
         "  file_key TEXT NOT NULL UNIQUE,\n"
         "  size BIGINT NOT NULL,\n"
         "  created_at BIGINT NOT NULL,\n"
         "  likes INTEGER NOT NULL DEFAULT 0,\n"
         "  address TEXT NOT NULL\n"
         ");\n"
         "CREATE TABLE IF NOT EXISTS likes (\n"
         "  map_id INTEGER NOT NULL REFERENCES maps(id),\n"
         "  address TEXT NOT NULL,\n"
         "  day BIGINT NOT NULL,\n"
         "  PRIMARY KEY (map_id, address, day)\n"
         ");\n"
         "CREATE TABLE IF NOT EXISTS pending_uploads (\n"
         "  file_key TEXT PRIMARY KEY,\n"
         "  address TEXT NOT NULL,\n"
         "  name TEXT NOT NULL,\n"
         "  size BIGINT NOT NULL,\n"
         "  received_at BIGINT NOT NULL\n"
         ");\n"
         "CREATE INDEX IF NOT EXISTS pending_by_sender ON pending_uploads (address, name, received_at);\n"
         "CREATE TABLE IF NOT EXISTS meta (key TEXT PRIMARY KEY, value BIGINT NOT NULL);\n"
         "INSERT INTO meta (key, value) VALUES ('version', 0) ON CONFLICT DO NOTHING;\n";
}

}  // namespace cw::maps
