/*
 * Walks the engine's registry once per component kind and merges what it finds into one table
 * entry per object, which the accessors then read through find. The table holds raw pointers taken
 * at construction, so it serves a single layout pass and must not outlive the components.
 */
#include "platform/ui/layout_index.hpp"

#include "platform/engine.hpp"
#include "platform/ui/content_size_fitter.hpp"
#include "platform/ui/layout_element.hpp"
#include "platform/ui/layout_group.hpp"
#include "platform/ui/text_label.hpp"

namespace cw {
LayoutIndex::LayoutIndex(const Engine& engine) {
  // The registry lists an object's components in the order added: the first one wins.
  for (const LayoutElement* e : engine.registry<LayoutElement>()) {
    // The look-up creates an entry of nulls for an object not met before, so each loop can add to
    // what the others left.
    if (Entry& entry = byObject_[e->gameObject()]; !entry.element) entry.element = e;
  }
  for (const LayoutGroup* g : engine.registry<LayoutGroup>()) {
    if (Entry& entry = byObject_[g->gameObject()]; !entry.group) entry.group = g;
  }
  for (const ContentSizeFitter* f : engine.registry<ContentSizeFitter>()) {
    if (Entry& entry = byObject_[f->gameObject()]; !entry.fitter) entry.fitter = f;
  }
  for (const TextLabel* l : engine.registry<TextLabel>()) {
    if (Entry& entry = byObject_[l->gameObject()]; !entry.label) entry.label = l;
  }
}

// An object with none of the four components gets the shared empty entry, so asking about it adds
// nothing to the table.
const LayoutIndex::Entry& LayoutIndex::find(const GameObject& object) const {
  static const Entry none;
  const auto it = byObject_.find(&object);
  return it == byObject_.end() ? none : it->second;
}

}  // namespace cw
