/*
 * Routes mouse and touch input to interface controls and turns the visible graphics into a list of
 * quads. Input and drawing both start with a layout pass and both use GraphicsInDrawOrder: drawing
 * walks it forwards, hit tests backwards, so what is seen on top is hit first. Between frames
 * pointers_ remembers which control each held finger or mouse button belongs to. A control's
 * callback may destroy or disable controls, its own included, so a stored handler is checked with
 * stillThere before it is used again.
 */
#include "platform/ui/ui_system.hpp"

#include <algorithm>
#include <functional>

#include <glm/geometric.hpp>

#include "platform/engine.hpp"
#include "platform/render/render_system.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/layout_controller.hpp"
#include "platform/ui/rect_mask.hpp"
#include "platform/ui/selectable.hpp"
#include "platform/ui/text_label.hpp"
#include "platform/ui/ui_layout.hpp"

namespace cw {
namespace {

// The object of the nearest canvas at or above the object, enabled or not, or nullptr. A canvas
// further down a canvas's tree is a root of its own, drawn in its own turn.
const GameObject* canvasRootOf(const GameObject& object, const std::vector<const GameObject*>& canvasObjects) {
  // Starts with the object itself, so a canvas's own graphics belong to that canvas. The binary
  // search needs canvasObjects sorted by the same std::less<> as used here.
  for (const GameObject* o = &object; o; o = o->parent()) {
    if (std::binary_search(canvasObjects.begin(), canvasObjects.end(), o, std::less<>())) return o;
  }
  return nullptr;
}

}  // namespace

UiSystem& UiSystem::Of(Engine& engine) {
  // While the service exists, later calls end here, so the input filter below is not added a
  // second time.
  if (UiSystem* existing = engine.service<UiSystem>()) return *existing;
  UiSystem* system = engine.SetService<UiSystem>(std::make_unique<UiSystem>(engine));
  // Looked up each frame, so the filter never reaches a replaced or destroyed service.
  engine.input().AddFrameFilter([&engine](InputFrame& frame) {
    if (UiSystem* ui = engine.service<UiSystem>()) ui->ProcessInput(frame);
  });
  return *system;
}

glm::vec2 UiSystem::screenSize() const {
  if (const RenderSystem* renderer = engine_.service<RenderSystem>()) return glm::vec2(renderer->device().screenSize());
  return {1280.0f, 720.0f};
}

std::vector<Graphic*> UiSystem::GraphicsInDrawOrder() const {
  std::vector<Canvas*> canvases = engine_.registry<Canvas>();
  if (canvases.empty()) return {};
  // Stable, so canvases with equal sortOrder keep the order in which the registry lists them.
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });

  // Objects carrying a canvas bound a tree even when that canvas is switched off or dying.
  using Marked = ComponentRegistry::Marked;
  std::vector<const GameObject*> canvasObjects;
  for (const Canvas* c : engine_.registry().attached<Canvas>(Marked::Keep)) canvasObjects.push_back(c->gameObject());
  std::sort(canvasObjects.begin(), canvasObjects.end(), std::less<>());
  // A graphic marked for destruction is still drawn and hit until it goes, as it always was.
  struct Owned {
    const GameObject* root;
    Graphic* graphic;
  };
  std::vector<Owned> owned;
  for (Graphic* g : engine_.registry().enabled<Graphic>(Marked::Keep)) {
    // A graphic under no canvas is dropped here. One whose nearest canvas is switched off keeps
    // that canvas as its root and falls out in the last loop, which visits only the listed
    // canvases; it does not move up to an outer canvas.
    if (const GameObject* root = canvasRootOf(*g->gameObject(), canvasObjects)) owned.push_back({root, g});
  }
  // Grouped by canvas; inside a group the registry's hierarchy order stays.
  const auto byRoot = [](const Owned& a, const Owned& b) { return std::less<>()(a.root, b.root); };
  // Sorting by address puts the groups in an arbitrary order, which is harmless: it only lets
  // equal_range find each group. The final order comes from walking canvases, so sortOrder 1
  // precedes 5 wherever their objects lie in memory.
  std::stable_sort(owned.begin(), owned.end(), byRoot);

  std::vector<Graphic*> graphics;
  graphics.reserve(owned.size());
  for (const Canvas* c : canvases) {
    auto [first, last] = std::equal_range(owned.begin(), owned.end(), Owned{c->gameObject(), nullptr}, byRoot);
    for (auto it = first; it != last; ++it) graphics.push_back(it->graphic);
  }
  return graphics;
}

// Tries graphics from the top down. One that fails a test does not block the point; the search
// goes on to what lies beneath it.
Graphic* UiSystem::Raycast(glm::vec2 point, glm::vec2 screen) const {
  const std::vector<Graphic*> graphics = GraphicsInDrawOrder();
  const MaskSet masks(engine_, screen);
  for (auto it = graphics.rbegin(); it != graphics.rend(); ++it) {
    Graphic* g = *it;
    if (!g->raycastTarget) continue;
    if (!GroupStateOf(*g->gameObject()).blocksRaycasts) continue;
    if (!ScreenRectOf(*g->gameObject(), screen).Contains(point)) continue;
    // No clip means the graphic is under no mask, and its own rectangle alone decides.
    if (const auto clip = masks.ClipOf(*g->gameObject()); clip && !InsideClip(*clip, point)) continue;
    return g;
  }
  return nullptr;
}

// Only the first handler found from the hit graphic is asked. If it refuses, as a disabled button
// may, the press is not offered to handlers further up. object is null whenever the result is
// null.
PointerHandler* UiSystem::handlerAt(glm::vec2 point, glm::vec2 screen, GameObject*& object) const {
  object = nullptr;
  Graphic* hit = Raycast(point, screen);
  if (!hit) return nullptr;
  PointerHandler* handler = hit->gameObject()->GetComponentInParent<PointerHandler>();
  if (!handler || !handler->acceptsPointer()) return nullptr;
  object = handler->gameObject();
  return handler;
}

// The order matters: the object's life is checked before the handler is touched, because the
// handler pointer may dangle once its object is gone.
bool UiSystem::stillThere(const Pointer& p) const {
  return p.handler && engine_.IsAlive(p.object) && p.handler->isActiveAndEnabled();
}

void UiSystem::runLayout(glm::vec2 screen) { RunLayoutPass(engine_, LayoutContext{screen, this}); }

void UiSystem::findTakeover(Pointer& p, glm::vec2 screen) const {
  // A control that follows drags itself keeps the pointer, and so does a handler that is already a
  // view able to take drags over.
  if (p.handler && (p.handler->followsDrag() || p.handler->dragTakeoverDistance(screen))) return;
  // A refused press (a disabled button in a list) may still scroll the list.
  const GameObject* from = p.object;
  if (!from) {
    const Graphic* hit = Raycast(p.pressPosition, screen);
    from = hit ? hit->gameObject() : nullptr;
  }
  // Begins at the parent, and the nearest willing view wins: in a list inside a list, the inner
  // one takes the drag. A view that gives no distance is passed over.
  for (const GameObject* o = from ? from->parent() : nullptr; o; o = o->parent()) {
    for (PointerHandler* h : o->GetComponents<PointerHandler>()) {
      if (h->isActiveAndEnabled() && h->dragTakeoverDistance(screen)) {
        p.takeover = h;
        p.takeoverObject = h->gameObject();
        return;
      }
    }
  }
}

bool UiSystem::takeOver(int id, Pointer& p, glm::vec2 screen) {
  if (!p.takeover || !engine_.IsAlive(p.takeoverObject) || !p.takeover->isActiveAndEnabled()) return false;
  const std::optional<float> distance = p.takeover->dragTakeoverDistance(screen);
  // Measured from the press point, not from the last frame, so a slow drag adds up. With a
  // distance of 10, a move of (6, 8) is exactly 10 and not enough; (6, 9) is about 10.8 and is.
  if (!distance || glm::length(p.position - p.pressPosition) <= *distance) return false;
  const PointerHandler* pressed = p.handler;
  // The pressed control gets its release but no click, so dragging a list by one of its buttons
  // does not trigger the button.
  if (stillThere(p)) p.handler->OnPointerUp({id, p.position, glm::vec2(0.0f), p.pressPosition, screen});
  p.handler = p.takeover;
  p.object = p.takeoverObject;
  p.takeover = nullptr;
  // The let-go control may have destroyed or hidden the view.
  if (!stillThere(p) || p.handler == pressed) return false;
  // The view is told of a press at the original point and then of the whole way moved since.
  // Pressed at (100, 100) and now at (100, 130), its first drag is (0, 30), so the distance spent
  // on reaching the threshold is not lost.
  p.handler->OnPointerDown({id, p.pressPosition, glm::vec2(0.0f), p.pressPosition, screen});
  if (stillThere(p)) p.handler->OnDrag({id, p.position, p.position - p.pressPosition, p.pressPosition, screen});
  return true;
}

// Offers the wheel to each enabled handler from the hit graphic upwards until one returns true. A
// handler that returns false lets its parents have it.
void UiSystem::scrollAt(glm::vec2 point, glm::vec2 wheel, glm::vec2 screen) {
  const Graphic* hit = Raycast(point, screen);
  PointerEvent event{MOUSE_POINTER_ID, point, glm::vec2(0.0f), point, screen};
  event.scrollDelta = wheel;
  for (const GameObject* o = hit ? hit->gameObject() : nullptr; o; o = o->parent()) {
    for (PointerHandler* h : o->GetComponents<PointerHandler>()) {
      if (h->isActiveAndEnabled() && h->OnScroll(event)) return;
    }
  }
}

// Runs a whole press within one call. The pointer is local and never enters pointers_, so it
// cannot be dragged or taken over, and the next frame has nothing to release.
void UiSystem::tapAt(int id, glm::vec2 point, glm::vec2 screen) {
  Pointer p;
  p.position = p.pressPosition = point;
  p.handler = handlerAt(point, screen, p.object);
  if (!p.handler) return;
  const PointerEvent event{id, point, glm::vec2(0.0f), point, screen};
  p.handler->OnPointerDown(event);
  if (!stillThere(p)) return;
  p.handler->OnPointerUp(event);
  if (stillThere(p)) p.handler->OnPointerClick(event);
}

void UiSystem::ProcessInput(InputFrame& frame) {
  const glm::vec2 screen = screenSize();
  // Hit tests below read the elements' rectangles, so layout has to be settled first.
  runLayout(screen);
  std::map<int, glm::vec2> down;
  for (const TouchPoint& touch : frame.touches) down[touch.id] = touch.position;
  // Locking the pointer takes the mouse out of this map, so a button held at that moment is
  // released by the loop below.
  if (!frame.pointerLocked && frame.mouseButtons.test(0)) down[MOUSE_POINTER_ID] = frame.mousePosition;

  // Releases first, so a finger lifted and another put down in the same frame never mix.
  for (auto it = pointers_.begin(); it != pointers_.end();) {
    if (down.count(it->first)) {
      ++it;
      continue;
    }
    const int id = it->first;
    const Pointer p = it->second;
    // The entry is copied and erased before any callback runs, so the pointer is no longer held
    // while its control reacts.
    it = pointers_.erase(it);
    if (!stillThere(p)) continue;
    const PointerEvent event{id, p.position, glm::vec2(0.0f), p.pressPosition, screen};
    p.handler->OnPointerUp(event);
    GameObject* releasedOver = nullptr;
    // A click needs the release to be over the same control as the press; after dragging off, only
    // OnPointerUp is sent. The position is the last one seen, as a lifted finger is no longer in
    // the frame.
    if (stillThere(p) && handlerAt(p.position, screen, releasedOver) == p.handler) p.handler->OnPointerClick(event);
  }

  for (const auto& [id, position] : down) {
    auto found = pointers_.find(id);
    if (found == pointers_.end()) {
      // A press that lands on nothing stays with nothing, even when dragged onto a control.
      Pointer p;
      p.position = p.pressPosition = position;
      p.handler = handlerAt(position, screen, p.object);
      // Also done when no control took the press, since the drag may still go to a view above the
      // graphic that was hit.
      findTakeover(p, screen);
      // Stored even without a handler; otherwise the same finger would count as a new press in the
      // next frame.
      pointers_[id] = p;
      if (p.handler) p.handler->OnPointerDown({id, position, glm::vec2(0.0f), position, screen});
      continue;
    }
    Pointer& p = found->second;
    const glm::vec2 delta = position - p.position;
    p.position = position;
    // A takeover has already sent the drag for this move, so the ordinary drag is skipped.
    if (takeOver(id, p, screen)) continue;
    if (delta != glm::vec2(0.0f) && stillThere(p)) p.handler->OnDrag({id, position, delta, p.pressPosition, screen});
  }

  // A click or a finger pressed and let go between two frames still presses and clicks.
  if (!frame.pointerLocked && frame.pressedMouseButtons.test(0) && !frame.mouseButtons.test(0)) {
    tapAt(MOUSE_POINTER_ID, frame.mousePosition, screen);
  }
  for (const TouchPoint& tap : frame.tappedTouches) {
    // An id that is held now already had its press above, so its tap is not played on top of it.
    if (!pointers_.count(tap.id)) tapAt(tap.id, tap.position, screen);
  }

  if (frame.scrollDelta != glm::vec2(0.0f) && !frame.pointerLocked) scrollAt(frame.mousePosition, frame.scrollDelta, screen);

  for (InputWriter* writer : engine_.registry<InputWriter>()) {
    // An earlier writer may have switched this one off.
    if (const auto* component = dynamic_cast<const Component*>(writer); component && component->isActiveAndEnabled()) {
      writer->WriteInput(frame);
    }
  }
}

// Returns a reference to the member list, which the next call empties and refills.
const UiDrawList& UiSystem::BuildDrawList(glm::vec2 screen) {
  runLayout(screen);
  drawList_.screenSize = screen;
  drawList_.quads.clear();
  const Font* textFont = nullptr;
  const MaskSet masks(engine_, screen);
  for (Graphic* g : GraphicsInDrawOrder()) {
    GameObject& object = *g->gameObject();
    GraphicContext context;
    context.screenRect = ScreenRectOf(object, screen);
    // Rows scrolled out of sight are skipped first, labels and all, before any text is laid out.
    const std::optional<UiRect> clip = masks.ClipOf(object);
    if (clip && !Overlaps(context.screenRect, *clip)) continue;
    context.canvasScale = CanvasScaleOf(object, screen);
    context.color = g->color;
    if (const Selectable* s = object.GetComponent<Selectable>()) context.color *= s->tint();
    // Factors multiply: a colour alpha of 0.8 in a group of 0.5 gives 0.4. The tint comes only
    // from a Selectable on the same object, so a button's tint does not reach a label on a child.
    context.color.a *= GroupStateOf(object).alpha;
    if (context.color.a <= 0.0f) continue;
    // The default font is loaded only once a visible label needs it.
    if (!textFont && dynamic_cast<const TextLabel*>(g)) textFont = font();
    context.font = textFont;
    // An index rather than an iterator, because AppendQuads may make the vector reallocate.
    const std::size_t first = drawList_.quads.size();
    g->AppendQuads(context, drawList_.quads);
    // Tests only the quads this graphic has just added; those that fail the screen or mask clip
    // go, and the rest keep their order.
    auto kept = std::remove_if(drawList_.quads.begin() + static_cast<std::ptrdiff_t>(first), drawList_.quads.end(),
                               [screen, &clip](UiQuad& q) { return !ClipToScreen(q, screen) || (clip && !ApplyClip(q, *clip)); });
    drawList_.quads.erase(kept, drawList_.quads.end());
  }
  return drawList_;
}

const Font* UiSystem::font() {
  if (!font_ && !fontTried_) {
    // Set before loading, so a failed load is not repeated every frame.
    fontTried_ = true;
    font_ = Font::LoadDefault();
  }
  return font_.get();
}

void UiSystem::SetFont(std::shared_ptr<Font> font) {
  font_ = std::move(font);
  // Counts as tried, so passing nullptr leaves the system without a font instead of bringing the
  // default back.
  fontTried_ = true;
}

}  // namespace cw
