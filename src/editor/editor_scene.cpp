/*
 * Assembles the editor's objects around an existing world and wires them together with plain
 * pointers. The on-screen controls come first, because the editor's buttons are added to them and
 * some are then handed to the character. The character and its cursor markers follow, since the
 * toolbar and the scenery window both keep a pointer to it. Each window is optional: when its
 * layout cannot be built, its function returns and the rest of the scene still goes up. The world
 * is given the character, the scenery window and the debug overlay.
 */
#include "editor/editor_scene.hpp"

#include <map>
#include <string>
#include <vector>

#include "editor/debug_screen.hpp"
#include "editor/editor_controls.hpp"
#include "editor/editor_names.hpp"
#include "editor/player.hpp"
#include "editor/scenery_screen.hpp"
#include "editor/toolbar.hpp"
#include "game/block_model.hpp"
#include "game/character_model.hpp"
#include "game/game_manager.hpp"
#include "game/pointer_capture.hpp"
#include "platform/engine.hpp"
#include "platform/log.hpp"
#include "platform/render/camera_component.hpp"
#include "platform/render/mesh_filter.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/ui/control_bindings.hpp"
#include "platform/ui/onscreen_controls.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/text_label.hpp"
#include "platform/ui/ui_find.hpp"
#include "platform/ui/ui_image.hpp"
#include "platform/ui/ui_window_loader.hpp"
#include "world/object_names.hpp"
#include "world/world.hpp"

namespace cw {
namespace {

// Works on a copy, so tinting the ghost leaves the world's own block material as it was. A null
// source starts from a default material.
std::shared_ptr<Material> seeThrough(const std::shared_ptr<Material>& of, glm::vec4 color) {
  auto m = std::make_shared<Material>();
  if (of) *m = *of;
  m->color = color;
  m->transparent = true;
  return m;
}

// A thin wire cube around one cell, a little larger so that it shows on the block's faces.
std::shared_ptr<Mesh> wireCube() {
  // Bar thickness and the two corner coordinates, in cell units. The 0.01 margin on either side
  // keeps the bars' centre lines off the block's faces.
  constexpr float t = 0.035f;
  constexpr float lo = -0.01f;
  constexpr float hi = 1.01f;
  const glm::vec4 colour(0.05f, 0.05f, 0.08f, 1.0f);
  std::vector<ModelBox> edges;
  // A cube has 12 edges: a is the axis an edge runs along, and i picks one of the four parallel
  // edges on that axis.
  for (int a = 0; a < 3; ++a) {
    for (int i = 0; i < 4; ++i) {
      glm::vec3 from(0.0f), to(0.0f);
      for (int axis = 0, k = 0; axis < 3; ++axis) {
        if (axis == a) {
          from[axis] = lo;
          to[axis] = hi;
          continue;
        }
        // The two bits of i choose the low or high side on the two remaining axes, and k advances
        // only on those. For a = 1 and i = 2, x reads bit 0 and gets lo, z reads bit 1 and gets
        // hi: a vertical bar at x = -0.01, z = 1.01. Its thickness then spans x from -0.0275 to
        // 0.0075.
        const float at = ((i >> k++) & 1) ? hi : lo;
        from[axis] = at - t / 2.0f;
        to[axis] = at + t / 2.0f;
      }
      edges.push_back({from, to, colour});
    }
  }
  std::vector<glm::vec4> colours;
  return MakeBoxMesh(edges, colours);
}

// Creates both cursor markers inactive, so nothing shows before the cursor has found a block, and
// hands them to the character, which moves and shows them.
void buildMarkers(Engine& engine, World& world, Player& player) {
  GameObject* highlight = engine.CreateObject(ObjectNames::HighlightBlock);
  highlight->AddComponent<MeshFilter>()->mesh = wireCube();
  auto wire = std::make_shared<Material>();
  wire->color = {0.05f, 0.05f, 0.08f, 1.0f};
  highlight->AddComponent<MeshRenderer>()->materials = {wire};
  highlight->SetActive(false);

  GameObject* place = engine.CreateObject("PlaceBlock");
  GameObject* preview = engine.CreateObject("Preview", place);
  // The preview gets its own empty mesh to be filled later. It must stay the first child of the
  // place marker, because the character finds it by that position.
  preview->AddComponent<MeshFilter>()->mesh = std::make_shared<Mesh>();
  const glm::vec4 ghost(1.0f, 1.0f, 1.0f, 0.4f);
  preview->AddComponent<MeshRenderer>()->materials = {seeThrough(world.material, ghost),
                                                      seeThrough(world.transparentMaterial, ghost),
                                                      seeThrough(world.lavaMaterial, ghost)};
  place->SetActive(false);
  player.highlightBlock = highlight;
  player.placeBlock = place;
  player.material = seeThrough(nullptr, {0.55f, 0.85f, 1.0f, 0.45f});
}

// Builds the character root with its figure and camera. The figure is created before the camera,
// and Player::Activate picks a child by index, so keep this order when adding children.
Player* buildPlayer(Engine& engine, World& world) {
  GameObject* root = engine.CreateObject(ObjectNames::Player);
  root->SetTag(ObjectNames::Player);
  // The figure is seen only from behind, in the third-person view.
  const GameManager* gm = GameManager::Instance(engine);
  GameObject* body = BuildCharacterModel(engine, root, gm ? gm->setSkinIndex : 0);
  // Without a character model an empty object stands in, so the root still has a figure child and
  // the camera's place among the children does not shift.
  if (!body) body = engine.CreateObject(ObjectNames::Body, root);
  body->SetActive(false);
  GameObject* eye = engine.CreateObject(ObjectNames::MainCamera, root);
  eye->AddComponent<CameraComponent>()->camera.fieldOfView = 70.0f;
  auto* player = root->AddComponent<Player>();
  // Runs before the other fields are set, and touches only tuning values, so it cannot overwrite
  // the pointers assigned below.
  ApplyEditorPlayerTuning(engine.assets(), *player);
  player->cam = eye;
  player->body = body;
  buildMarkers(engine, world, *player);
  return player;
}

void buildToolbar(Engine& engine, World& world, Player& player) {
  const UiWindow window = BuildUiWindow(engine, EditorLayouts::Toolbar);
  // A toolbar layout that fails to build leaves the editor without a toolbar, but BuildEditorScene
  // carries on.
  if (!window.root) return;
  auto* toolbar = window.root->AddComponent<Toolbar>();
  toolbar->world = &world;
  toolbar->player = &player;
  toolbar->slotPref = EditorLayouts::ToolbarSlot;
  toolbar->liner = FindUiElement(window.root, "Panel/Liner");
  toolbar->panel = FindUiComponent<RectTransform>(window.root, "Panel");
  toolbar->highlight = FindUiElement(window.root, "Highlight");
  GameObject* expand = FindUiElement(window.root, "Expand");
  // The expand button is optional; without it the toolbar keeps its slots and is simply not
  // resizable from the screen.
  if (!expand) return;
  auto* button = expand->AddComponent<ToolbarButton>();
  button->toolbar = toolbar;
  button->up = FindUiElement(expand, "Up");
  button->down = FindUiElement(expand, "Down");
  button->highlight = toolbar->highlight;
  // One row of slots: the cell and the gap below it.
  button->offset = 44;
  // The callback keeps a raw pointer to the component, so the component has to live as long as the
  // button can be pressed.
  BindButton(window.root, "Expand", [button] { button->Expend(); });
}

void buildSceneryWindow(Engine& engine, World& world, Player& player) {
  const UiWindow window = BuildUiWindow(engine, EditorLayouts::SceneryWindow);
  if (!window.root) return;
  world.sceneryScreen = window.root;
  auto* screen = window.root->AddComponent<SceneryScreen>();
  screen->player = &player;
  screen->sceneryData = world.sceneryData;
  GameObject* grid = FindUiElement(window.root, "Panel/Grid");
  // Makes one slot for each scenery id. The grid test sits in the loop condition, so a layout
  // without a grid gets no slots but still gets its other buttons.
  for (std::size_t i = 0; grid && i < world.sceneryData.sceneryObjectsID.size(); ++i) {
    GameObject* slot = engine.Instantiate(EditorLayouts::ScenerySlot);
    // Stops instead of skipping, so itemSlots[i] keeps matching entry i of sceneryObjectsID.
    if (!slot) break;
    slot->SetParent(grid, false);
    slot->SetName("Slot " + std::to_string(i));
    auto* script = slot->AddComponent<SlotsScript>();
    script->screen = window.root;
    BindButton(slot, "", [script] { script->ClickReaction(); });
    screen->itemSlots.push_back({slot, FindUiComponent<UiImage>(slot, "Icon"), FindUiComponent<TextLabel>(slot, "Name")});
  }
  if (GameObject* start = FindUiElement(window.root, "Panel/StartPosition")) {
    auto* select = start->AddComponent<SelectStartPosition>();
    select->screen = window.root;
    BindButton(start, "", [select] { select->SetStart(); });
  }
  if (GameObject* close = FindUiElement(window.root, "Panel/Close")) {
    auto* closer = close->AddComponent<CloseSceneryWindow>();
    BindButton(close, "", [closer] { closer->CloseScenery(); });
  }
}

void buildHud(Engine& engine, World& world) {
  const UiWindow window = BuildUiWindow(engine, EditorLayouts::Hud);
  if (!window.root) return;
  // world.debugScreen is set only when the layout has this element, so it may stay as it was.
  if (GameObject* overlay = FindUiElement(window.root, "DebugScreen")) {
    auto* debug = overlay->AddComponent<DebugScreen>();
    debug->world = &world;
    debug->text = overlay->GetComponent<TextLabel>();
    world.debugScreen = overlay;
  }
}

// Uses find rather than operator[], which would not compile on a const map; a button missing from
// the layout file comes back as null.
GameObject* objectOf(const std::map<std::string, GameObject*>& buttons, const char* name) {
  const auto it = buttons.find(name);
  return it == buttons.end() ? nullptr : it->second;
}

}  // namespace

Player* BuildEditorScene(Engine& engine, World& world) {
  OnScreenControls* controls = BuildOnScreenControls(engine);
  const auto buttons = BuildEditorControls(engine, *controls);
  engine.CreateObject("PointerCapture")->AddComponent<PointerCapture>();
  Player* player = buildPlayer(engine, world);
  // Done before the overlay is built, since DebugScreen reads the character's position through
  // world.player.
  world.player = player->gameObject();
  player->upButton = objectOf(buttons, EditorButtons::Up);
  player->downButton = objectOf(buttons, EditorButtons::Down);
  player->destroyButton = objectOf(buttons, EditorButtons::Destroy);
  player->rotateButton = objectOf(buttons, EditorButtons::Rotate);
  // The jump button belongs to the shared control set, not to the editor's map, so it is looked up
  // there. The character hides it while flying.
  if (VirtualButton* jump = controls->FindButton(ControlNames::Jump)) player->jumpButton = jump->gameObject();
  buildToolbar(engine, world, *player);
  buildSceneryWindow(engine, world, *player);
  buildHud(engine, world);
  return player;
}

}  // namespace cw
