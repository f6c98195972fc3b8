/*
 * Finds the engine's TextEntry, installing one on the first call so later callers share it.
 */
#include "platform/ui/text_entry.hpp"

#include <memory>

#include "platform/engine.hpp"

namespace cw {

TextEntry& TextEntryOf(Engine& engine) {
  if (TextEntry* existing = engine.service<TextEntry>()) return *existing;
  return *engine.SetService<TextEntry>(std::make_unique<TextEntry>());
}

}  // namespace cw
