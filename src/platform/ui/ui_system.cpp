#include "platform/ui/ui_system.hpp"

#include <algorithm>

#include "platform/engine.hpp"
#include "platform/render/render_system.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/selectable.hpp"
#include "platform/ui/text_label.hpp"
#include "platform/ui/ui_layout.hpp"

namespace cw {
namespace {

void collect(GameObject& object, std::vector<Graphic*>& out, bool isRoot) {
  if (!object.activeInHierarchy()) return;
  // A canvas further down is a root of its own, drawn in its own turn.
  if (!isRoot && object.GetComponent<Canvas>()) return;
  for (Graphic* g : object.GetComponents<Graphic>()) {
    if (g->isActiveAndEnabled()) out.push_back(g);
  }
  for (int i = 0; i < object.childCount(); ++i) collect(*object.GetChild(i), out, false);
}

}  // namespace

UiSystem& UiSystem::Of(Engine& engine) {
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
  std::vector<Canvas*> canvases;
  for (Canvas* c : engine_.FindObjectsOfType<Canvas>()) {
    if (c->isActiveAndEnabled()) canvases.push_back(c);
  }
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
  std::vector<Graphic*> graphics;
  for (Canvas* c : canvases) collect(*c->gameObject(), graphics, true);
  return graphics;
}

Graphic* UiSystem::Raycast(glm::vec2 point, glm::vec2 screen) const {
  const std::vector<Graphic*> graphics = GraphicsInDrawOrder();
  for (auto it = graphics.rbegin(); it != graphics.rend(); ++it) {
    Graphic* g = *it;
    if (!g->raycastTarget) continue;
    if (!GroupStateOf(*g->gameObject()).blocksRaycasts) continue;
    if (ScreenRectOf(*g->gameObject(), screen).Contains(point)) return g;
  }
  return nullptr;
}

PointerHandler* UiSystem::handlerAt(glm::vec2 point, glm::vec2 screen, GameObject*& object) const {
  object = nullptr;
  Graphic* hit = Raycast(point, screen);
  if (!hit) return nullptr;
  PointerHandler* handler = hit->gameObject()->GetComponentInParent<PointerHandler>();
  if (!handler || !handler->acceptsPointer()) return nullptr;
  object = handler->gameObject();
  return handler;
}

bool UiSystem::stillThere(const Pointer& p) const {
  return p.handler && engine_.IsAlive(p.object) && p.handler->isActiveAndEnabled();
}

void UiSystem::ProcessInput(InputFrame& frame) {
  const glm::vec2 screen = screenSize();
  std::map<int, glm::vec2> down;
  for (const TouchPoint& touch : frame.touches) down[touch.id] = touch.position;
  if (!frame.pointerLocked && frame.mouseButtons.test(0)) down[MOUSE_POINTER_ID] = frame.mousePosition;

  // Releases first, so a finger lifted and another put down in the same frame never mix.
  for (auto it = pointers_.begin(); it != pointers_.end();) {
    if (down.count(it->first)) {
      ++it;
      continue;
    }
    const int id = it->first;
    const Pointer p = it->second;
    it = pointers_.erase(it);
    if (!stillThere(p)) continue;
    const PointerEvent event{id, p.position, glm::vec2(0.0f), p.pressPosition, screen};
    p.handler->OnPointerUp(event);
    GameObject* releasedOver = nullptr;
    if (stillThere(p) && handlerAt(p.position, screen, releasedOver) == p.handler) p.handler->OnPointerClick(event);
  }

  for (const auto& [id, position] : down) {
    auto found = pointers_.find(id);
    if (found == pointers_.end()) {
      // A press that lands on nothing stays with nothing, even when dragged onto a control.
      Pointer p;
      p.position = p.pressPosition = position;
      p.handler = handlerAt(position, screen, p.object);
      pointers_[id] = p;
      if (p.handler) p.handler->OnPointerDown({id, position, glm::vec2(0.0f), position, screen});
      continue;
    }
    Pointer& p = found->second;
    const glm::vec2 delta = position - p.position;
    p.position = position;
    if (delta != glm::vec2(0.0f) && stillThere(p)) p.handler->OnDrag({id, position, delta, p.pressPosition, screen});
  }

  for (InputWriter* writer : engine_.FindObjectsOfType<InputWriter>()) {
    if (const auto* component = dynamic_cast<const Component*>(writer); component && component->isActiveAndEnabled()) {
      writer->WriteInput(frame);
    }
  }
}

const UiDrawList& UiSystem::BuildDrawList(glm::vec2 screen) {
  drawList_.screenSize = screen;
  drawList_.quads.clear();
  const Font* textFont = nullptr;
  for (Graphic* g : GraphicsInDrawOrder()) {
    GameObject& object = *g->gameObject();
    GraphicContext context;
    context.screenRect = ScreenRectOf(object, screen);
    context.canvasScale = CanvasScaleOf(object, screen);
    context.color = g->color;
    if (const Selectable* s = object.GetComponent<Selectable>()) context.color *= s->tint();
    context.color.a *= GroupStateOf(object).alpha;
    if (context.color.a <= 0.0f) continue;
    if (!textFont && dynamic_cast<const TextLabel*>(g)) textFont = font();
    context.font = textFont;
    const std::size_t first = drawList_.quads.size();
    g->AppendQuads(context, drawList_.quads);
    auto kept = std::remove_if(drawList_.quads.begin() + static_cast<std::ptrdiff_t>(first), drawList_.quads.end(),
                               [screen](UiQuad& q) { return !ClipToScreen(q, screen); });
    drawList_.quads.erase(kept, drawList_.quads.end());
  }
  return drawList_;
}

const Font* UiSystem::font() {
  if (!font_ && !fontTried_) {
    fontTried_ = true;
    font_ = Font::LoadDefault();
  }
  return font_.get();
}

void UiSystem::SetFont(std::shared_ptr<Font> font) {
  font_ = std::move(font);
  fontTried_ = true;
}

}  // namespace cw
