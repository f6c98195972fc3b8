/*
 * Checks the quality level the game starts with, which depends on the stored choice, the
 * renderer's name and a rule loaded from the assets. One test asks the deciding function directly
 * with a table of names. The other starts a game manager on a render device with a chosen name and
 * checks that the level is both applied and stored.
 */
#include <gtest/gtest.h>

#include <optional>

#include "game/game_manager.hpp"
#include "game/pref_keys.hpp"
#include "game/start_quality.hpp"
#include "platform/engine.hpp"
#include "platform/render/null_render_device.hpp"
#include "platform/render/render_system.hpp"
#include "support/temp_dir.hpp"

namespace cw {
namespace {

// Loaded once and shared by the tests. If loading fails, the failure is recorded and a default
// rule is returned, so the tests still run on.
const SoftwareRendererRule& gameRule() {
  static const SoftwareRendererRule rule = [] {
    const AssetStore assets(DefaultAssetDirectory());
    auto loaded = LoadSoftwareRendererRule(assets);
    EXPECT_TRUE(loaded.ok()) << loaded.error();
    return std::move(loaded).valueOr({});
  }();
  return rule;
}

TEST(StartQualityTest, SoftwareRenderersStartLowerUnlessThePlayerChose) {
  struct Case {
    const char* renderer;
    std::optional<int> stored;
    int expected;
  };
  // Taken from the rule and not written as a number, so the asset can be retuned freely. The
  // assertion below the table keeps it under 2; otherwise the cases could not tell the software
  // preset from the default.
  const int software = gameRule().qualityLevel;
  // A stored level wins in both directions: 3 and 2 survive a software renderer, and 0 survives a
  // hardware one. An empty name counts as hardware.
  const Case cases[] = {
      {"llvmpipe (LLVM 15.0.6, 256 bits)", std::nullopt, software},
      {"llvmpipe (LLVM 15.0.6, 256 bits)", 3, 3},
      {"llvmpipe (LLVM 15.0.6, 256 bits)", 2, 2},
      {"softpipe", std::nullopt, software},
      {"Software Rasterizer", std::nullopt, software},
      {"SWRAST", std::nullopt, software},
      {"Google SwiftShader", std::nullopt, software},
      {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", std::nullopt, 2},
      // A hardware driver built with LLVM is no software renderer.
      {"AMD Radeon RX 6800 (navi21, LLVM 15.0.7, DRM 3.49, 6.1.0-18-amd64)", std::nullopt, 2},
      {"NVIDIA GeForce RTX 3080/PCIe/SSE2", 0, 0},
      {"", std::nullopt, 2},
  };
  ASSERT_LT(software, 2) << "the software preset is below the default";
  for (const Case& c : cases) {
    EXPECT_EQ(StartQualityLevel(c.stored, c.renderer, gameRule()), c.expected)
        << c.renderer << " with " << (c.stored ? std::to_string(*c.stored) : "nothing") << " stored";
  }
}

// Differs from the null device only in the name it reports, so the choice can be tested without a
// real driver.
class NamedRenderDevice : public NullRenderDevice {
 public:
  explicit NamedRenderDevice(std::string name) : name_(std::move(name)) {}
  std::string rendererName() const override { return name_; }

 private:
  std::string name_;
};

// The first run stores where it started, so later runs start there too; the player's own
// choice is never replaced.
TEST(StartQualityTest, TheGameManagersFirstStartStoresTheSoftwarePreset) {
  // Each pass has its own directory and engine, so the level stored by the first run cannot pass
  // for a saved choice in the other.
  for (const bool chosenBefore : {false, true}) {
    SCOPED_TRACE(chosenBefore ? "a saved choice" : "a first run");
    test::TempDir data;
    Engine engine(EngineConfig{data.path(), DefaultAssetDirectory()});
    RenderSystem::Install(engine, std::make_unique<NamedRenderDevice>("llvmpipe (LLVM 15.0.6, 256 bits)"));
    // The device and the saved choice must both be in place before the manager is created and
    // stepped, as its start reads them.
    if (chosenBefore) engine.prefs().SetInt(PrefKeys::Qual, 3);
    auto* gm = engine.CreateObject("GameManager")->AddComponent<GameManager>();
    engine.Step(1.0f / 60.0f);
    const int expected = chosenBefore ? 3 : gameRule().qualityLevel;
    EXPECT_EQ(gm->settings.qualityLevel, expected);
    EXPECT_EQ(engine.prefs().GetInt(PrefKeys::Qual), expected);
  }
}

}  // namespace
}  // namespace cw
