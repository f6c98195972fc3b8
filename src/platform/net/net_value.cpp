/*
 * Merges and compares property tables key by key.
 */
#include "platform/net/net_value.hpp"

namespace cw {

void MergeProperties(PropertyTable& table, const PropertyTable& update) {
  for (const auto& [key, value] : update) table.insert_or_assign(key, value);
}

bool MatchesProperties(const PropertyTable& table, const PropertyTable& expected) {
  for (const auto& [key, value] : expected) {
    auto it = table.find(key);
    // Types must match too: an int 1 differs from a float 1.0.
    if (it == table.end() || it->second != value) return false;
  }
  return true;
}

}  // namespace cw
