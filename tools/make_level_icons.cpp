// Renders one icon per built-in level, for the level select: the play scene of the level in a
// hidden window, seen from above and behind its start toward its finish, with the character
// standing at the start and no interface.
//
// The view comes from the level itself (level_icons/course_view.hpp); its angles, the icon size
// and the supersampling are in assets/tuning/level_icons.json. The icons go to
// assets/ui/level_icons/<level name>.png with a manifest in the built-in levels' order. Every
// level is rendered in an engine of its own with fixed frame times, so the same assets give the
// same files. Needs a display; make_levels runs it under xvfb-run when there is none.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>

#include "app/scenes.hpp"
#include "asset_manifest.hpp"
#include "characters/first_person_controller.hpp"
#include "game/game_manager.hpp"
#include "game/scene_names.hpp"
#include "level_icons/course_points.hpp"
#include "level_icons/course_view.hpp"
#include "level_icons/downsample.hpp"
#include "level_icons/icon_tuning.hpp"
#include "platform/engine.hpp"
#include "platform/log.hpp"
#include "platform/render/camera_component.hpp"
#include "platform/render/null_render_device.hpp"
#include "platform/render/render_system.hpp"
#include "platform/sdl/gl_render_device.hpp"
#include "platform/sdl/png_codec.hpp"
#include "platform/sdl/sdl_window.hpp"
#include "storage/level_folders.hpp"
#include "world/voxel_data.hpp"
#include "world/world.hpp"

namespace {

namespace fs = std::filesystem;

constexpr float kFrameTime = 1.0f / 60.0f;

// A private data directory, so no player's preferences or levels are read or written.
struct ScratchDirectory {
  ScratchDirectory() {
    std::string pattern = (fs::temp_directory_path() / "cubeworth-icons-XXXXXX").string();
    if (::mkdtemp(pattern.data())) path = pattern;
  }
  ~ScratchDirectory() {
    std::error_code ec;
    if (!path.empty()) fs::remove_all(path, ec);
  }
  fs::path path;
};

std::optional<cw::Image> renderLevel(const fs::path& dataDir, const fs::path& assetDir, const std::string& level,
                                     const cw::tools::IconTuning& tuning) {
  cw::Engine engine(cw::EngineConfig{dataDir, assetDir});
  cw::RegisterTemplates(engine);
  cw::RegisterScenes(engine);
  cw::sdl::WindowOptions options;
  options.title = "Cubeworth level icon";
  options.width = options.height = tuning.size * tuning.supersample;
  options.visible = false;
  options.vsync = false;
  // Only the window and its renderer, not the game's window runner: an icon needs no sound, and
  // without the interface renderer no on-screen control, finish overlay or title is drawn.
  const auto window = cw::sdl::SdlWindow::Create(options);
  auto device = window ? cw::sdl::GlRenderDevice::Create(*window) : nullptr;
  if (!device) {
    std::cerr << "make_level_icons: no OpenGL window (run it under xvfb-run when there is no display)\n";
    return std::nullopt;
  }
  const cw::sdl::GlRenderDevice& renderer = *device;
  cw::RenderSystem::Install(engine, std::move(device));
  // The device goes while its window and context still exist.
  struct Uninstall {
    cw::Engine& engine;
    ~Uninstall() { cw::RenderSystem::Install(engine, std::make_unique<cw::NullRenderDevice>()); }
  } uninstall{engine};

  if (!engine.scenes().LoadScene(cw::SceneNames::Play)) return std::nullopt;
  cw::GameManager::Instance(engine)->loadName = level;
  engine.Step(kFrameTime);  // the level opens in the first frame
  cw::World* world = cw::World::Instance(engine);
  cw::GameManager* manager = cw::GameManager::Instance(engine);
  if (!world || !world->worldData || !manager) {
    std::cerr << "make_level_icons: " << level << " does not open\n";
    return std::nullopt;
  }
  // The game's start reads the view distance and quality from the settings; reopening the level
  // with all of the world in view builds the far end of the course too, at the best quality.
  manager->settings.viewDistance = cw::VoxelData::WorldSizeInChunks;
  manager->settings.qualityLevel = static_cast<int>(cw::RenderSystem::Of(engine).quality().levels().size()) - 1;
  if (!world->WorldStart(false, level)) return std::nullopt;

  const auto course = cw::tools::ReadCourse(*world);
  if (!course) {
    std::cerr << "make_level_icons: " << level << " has no finish\n";
    return std::nullopt;
  }
  const cw::tools::CourseView view = cw::tools::FrameCourse(course->start, course->finish, course->course, tuning.view);
  // The character stands still at the start, seen, facing the finish; it marks where the course
  // begins. Its own eye is switched off with its control, so the icon's camera is the one drawn.
  if (auto* controller = world->player ? world->player->GetComponent<cw::FirstPersonController>() : nullptr) {
    controller->Activate(false, false);
    if (controller->body) controller->body->SetActive(true);
    const glm::vec3 ahead = course->finish - course->start;
    world->player->transform().SetEulerAngles({0.0f, glm::degrees(std::atan2(ahead.x, ahead.z)), 0.0f});
  }
  cw::GameObject* eye = engine.CreateObject("Level Icon Camera");
  eye->transform().SetPosition(view.position);
  eye->transform().SetEulerAngles(view.eulerAngles);
  eye->AddComponent<cw::CameraComponent>()->camera.fieldOfView = tuning.view.fieldOfView;

  for (int i = 0; i < tuning.frames; ++i) engine.Step(kFrameTime);
  cw::Image frame = renderer.ReadFrame();
  // Blended glass leaves alpha below one in the frame; the picture itself is opaque.
  for (std::size_t i = 3; i < frame.pixels.size(); i += 4) frame.pixels[i] = 255;
  // A high-density display may give the window more pixels than asked for; any whole multiple
  // of the icon's size shrinks as well.
  cw::Image icon = cw::tools::Downsample(frame, std::max(frame.width / tuning.size, 1));
  if (icon.width != tuning.size || icon.height != tuning.size) {
    std::cerr << "make_level_icons: " << level << " was drawn at " << frame.width << "x" << frame.height << "\n";
    return std::nullopt;
  }
  return icon;
}

// The icons side by side in rows of `columns`, on the sky colour, with a gap around each.
cw::Image contactSheet(const std::vector<cw::Image>& icons, int columns) {
  if (icons.empty()) return {};
  const int side = icons.front().width;
  const int gap = std::max(side / 16, 1);
  const int rows = (static_cast<int>(icons.size()) + columns - 1) / columns;
  cw::Image sheet{columns * (side + gap) + gap, rows * (side + gap) + gap, {}};
  const glm::vec4 sky = cw::Camera{}.backgroundColor;
  for (int i = 0; i < sheet.width * sheet.height; ++i) {
    for (float c : {sky.r, sky.g, sky.b, 1.0f}) sheet.pixels.push_back(static_cast<std::uint8_t>(std::lround(c * 255.0f)));
  }
  for (std::size_t n = 0; n < icons.size(); ++n) {
    const int left = gap + static_cast<int>(n) % columns * (side + gap);
    const int top = gap + static_cast<int>(n) / columns * (side + gap);
    for (int y = 0; y < side; ++y) {
      const auto row = icons[n].pixels.begin() + static_cast<std::ptrdiff_t>(y) * side * 4;
      std::copy(row, row + side * 4,
                sheet.pixels.begin() + (static_cast<std::ptrdiff_t>(top + y) * sheet.width + left) * 4);
    }
  }
  return sheet;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Renders the level select's icons of the built-in levels into assets/ui/level_icons/"};
  std::string assetDir = cw::DefaultAssetDirectory().string();
  app.add_option("--assets", assetDir, "the assets folder")->capture_default_str();
  std::string sheetFile;
  app.add_option("--contact-sheet", sheetFile, "also write all icons side by side to this PNG file");
  CLI11_PARSE(app, argc, argv);

  const cw::AssetStore assets(assetDir);
  const cw::tools::IconTuning tuning = cw::tools::ReadIconTuning(assets);
  const auto levels = assets.List(cw::LevelFolders::BuiltIn);
  if (levels.empty()) {
    std::cerr << "make_level_icons: no built-in levels in " << assetDir << "\n";
    return 1;
  }
  ScratchDirectory scratch;
  if (scratch.path.empty()) {
    std::cerr << "make_level_icons: cannot make a scratch folder\n";
    return 1;
  }
  const fs::path out = fs::path(assetDir) / cw::tools::LEVEL_ICON_FOLDER;
  fs::create_directories(out);
  std::vector<std::string> files;
  std::vector<cw::Image> icons;
  // The game's log is only worth reading when a level fails.
  cw::Log::SetConsoleEnabled(false);
  for (const std::string& level : levels) {
    cw::LogCapture log;
    // A data folder of its own, so no level's run leaves preferences for the next to read.
    const fs::path dataDir = scratch.path / level;
    fs::create_directories(dataDir);
    const auto icon = renderLevel(dataDir, assetDir, level, tuning);
    const std::string file = level + ".png";
    if (!icon || !cw::sdl::WritePng(out / file, *icon)) {
      for (const std::string& line : log.lines()) std::cerr << line << "\n";
      std::cerr << "make_level_icons: no icon for " << level << "\n";
      return 1;
    }
    files.push_back(file);
    icons.push_back(*icon);
    std::cout << level << ": " << (out / file).string() << "\n";
  }
  if (!cw::tools::WriteManifest(out, files)) return 1;
  if (!sheetFile.empty() && !cw::sdl::WritePng(sheetFile, contactSheet(icons, 5))) {
    std::cerr << "make_level_icons: cannot write " << sheetFile << "\n";
    return 1;
  }
  return 0;
}
