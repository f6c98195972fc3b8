#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include <glm/trigonometric.hpp>

#include "game/character_model.hpp"
#include "platform/engine.hpp"
#include "platform/render/camera_component.hpp"
#include "platform/sdl/png_codec.hpp"
#include "platform/sdl/window_runner.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/text_label.hpp"
#include "support/temp_dir.hpp"
#include "window_fixture.hpp"

namespace cw {
namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 640;
constexpr float kVisibleHeight = 5.0f;  // metres: two rows and the labels
constexpr float kFigure = 2.0f;         // a row's height, hats included
constexpr float kFrontFeet = 0.35f;     // the upper row, turned to the camera
constexpr float kBackFeet = -1.9f;      // the lower row, turned away, so capes and packs show
constexpr float kTurn = 30.0f;          // a three-quarter view shows a side as well

// Every skin side by side at about the size the shop shows them, front above and back below,
// each named with its price: the contact sheet of the skins.
struct SkinSheet {
  bool open() {
    runner = sdl::WindowRunner::Create(engine, testing::TestWindowOptions(kWidth, kHeight));
    if (!runner) return false;
    testing::KeepGraphicsDriverLoaded();
    auto loaded = LoadCharacterModel(engine.assets());
    if (!loaded) return false;
    data = std::move(*loaded);
    const int count = static_cast<int>(data.skins.size());
    // A narrow lens from far away keeps every figure the same size across the sheet.
    GameObject* eye = engine.CreateObject("Main Camera");
    camera = eye->AddComponent<CameraComponent>();
    camera->camera.fieldOfView = 6.0f;
    eye->transform().SetPosition({0.0f, 0.0f, kVisibleHeight / 2.0f / std::tan(glm::radians(3.0f))});
    eye->transform().SetEulerAngles({0.0f, 180.0f, 0.0f});

    GameObject* canvas = engine.CreateObject("Labels");
    canvas->AddComponent<Canvas>()->referenceResolution = {kWidth, kHeight};
    for (int i = 0; i < count; ++i) {
      const float x = columnX(i);
      for (const auto& [feet, yaw] : {std::pair{kFrontFeet, -kTurn}, std::pair{kBackFeet, 180.0f + kTurn}}) {
        GameObject* stand = engine.CreateObject(data.skins[static_cast<std::size_t>(i)].name, nullptr);
        stand->transform().SetPosition({x, feet - data.bodyOffset.y, 0.0f});
        stand->transform().SetEulerAngles({0.0f, yaw, 0.0f});
        BuildCharacterModel(engine, data, stand, i);
      }
      const CharacterSkin& skin = data.skins[static_cast<std::size_t>(i)];
      const float cell = static_cast<float>(kWidth) / static_cast<float>(count);
      label(canvas, skin.name, 22.0f, {cell * (i + 0.5f), 30.0f}, cell);
      label(canvas, skin.price == 0 ? "free" : std::to_string(skin.price) + " coins", 18.0f, {cell * (i + 0.5f), 6.0f}, cell);
    }
    return true;
  }

  // The columns share the sheet's width.
  float spacing() const { return kVisibleHeight * kWidth / kHeight / static_cast<float>(data.skins.size()); }
  float columnX(int i) const {
    // The camera looks along -z, so the sheet's first column is at +x.
    return (static_cast<float>(data.skins.size() - 1) / 2.0f - static_cast<float>(i)) * spacing();
  }

  void label(GameObject* canvas, const std::string& text, float size, glm::vec2 at, float width) {
    GameObject* o = engine.CreateObject(text, canvas);
    o->AddComponent<RectTransform>()->Place({0.0f, 0.0f}, {0.5f, 0.0f}, at, {width, size * 1.3f});
    auto* t = o->AddComponent<TextLabel>();
    t->text = text;
    t->fontSize = size;
    t->alignment = TextAnchor::MiddleCenter;
    t->color = glm::vec4(0.08f, 0.1f, 0.16f, 1.0f);
  }

  // The pixel rectangle (left, top, right, bottom; rows from the top) of skin i's figure in a row.
  glm::ivec4 cellOf(int i, float feet) const {
    const float x = columnX(i);
    const glm::vec3 a = camera->WorldToScreenPoint({x + spacing() / 2.0f, feet + kFigure + 0.05f, 0.0f});
    const glm::vec3 b = camera->WorldToScreenPoint({x - spacing() / 2.0f, feet - 0.05f, 0.0f});
    return {static_cast<int>(a.x), kHeight - static_cast<int>(a.y), static_cast<int>(b.x), kHeight - static_cast<int>(b.y)};
  }

  test::TempDir dir;
  Engine engine{EngineConfig{dir.path(), DefaultAssetDirectory()}};
  std::unique_ptr<sdl::WindowRunner> runner;
  CharacterModelData data;
  CameraComponent* camera = nullptr;
};

bool isBackground(const glm::ivec4& p, const glm::vec4& sky) {
  for (int c = 0; c < 3; ++c) {
    if (std::abs(p[c] - static_cast<int>(sky[c] * 255.0f + 0.5f)) > 3) return false;
  }
  return true;
}

// Each skin is drawn in its cell, and any two differ over a good share of their figures (the
// same pose, pixel for pixel): a skin whose boxes hide inside another's, or two that wear
// almost the same colours, fail here.
TEST(SkinSheetTest, EverySkinIsDrawnAndLooksUnlikeEveryOther) {
  SkinSheet sheet;
  ASSERT_TRUE(sheet.open());
  for (int i = 0; i < 3; ++i) sheet.runner->StepFrame();
  const Image frame = sheet.runner->device().ReadFrame();
  ASSERT_EQ(frame.width, kWidth);
  if (const char* keep = std::getenv("CUBEWORTH_KEEP_SCREENSHOTS")) {
    sdl::WritePng(std::filesystem::path(keep) / "skins.png", frame);
  }
  const glm::vec4 sky = sheet.camera->camera.backgroundColor;
  const int count = static_cast<int>(sheet.data.skins.size());
  for (const float feet : {kFrontFeet, kBackFeet}) {
    const glm::ivec4 first = sheet.cellOf(0, feet);
    const int w = first.z - first.x;
    const int h = first.w - first.y;
    auto pixel = [&](int skin, int x, int y) {
      const glm::ivec4 cell = sheet.cellOf(skin, feet);
      return testing::PixelAt(frame, cell.x + x, cell.y + y);
    };
    std::vector<int> drawn(static_cast<std::size_t>(count), 0);
    for (int s = 0; s < count; ++s) {
      for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) drawn[static_cast<std::size_t>(s)] += isBackground(pixel(s, x, y), sky) ? 0 : 1;
      }
      EXPECT_GT(drawn[static_cast<std::size_t>(s)], w * h / 8) << sheet.data.skins[static_cast<std::size_t>(s)].name;
    }
    for (int a = 0; a < count; ++a) {
      for (int b = a + 1; b < count; ++b) {
        int differ = 0;
        for (int y = 0; y < h; ++y) {
          for (int x = 0; x < w; ++x) {
            const glm::ivec4 d = glm::abs(pixel(a, x, y) - pixel(b, x, y));
            differ += d.r + d.g + d.b > 90 ? 1 : 0;
          }
        }
        const int figure = std::max(drawn[static_cast<std::size_t>(a)], drawn[static_cast<std::size_t>(b)]);
        EXPECT_GT(differ, figure * 2 / 5) << sheet.data.skins[static_cast<std::size_t>(a)].name << " and "
                                          << sheet.data.skins[static_cast<std::size_t>(b)].name << (feet > 0 ? ", front" : ", back");
      }
    }
  }
}

}  // namespace
}  // namespace cw
