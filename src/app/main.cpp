// Starts the game: a window when there is a display (or --headless for none), the play scene on
// the first built-in level unless told otherwise.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <chrono>
#include <climits>
#include <filesystem>
#include <cmath>
#include <iostream>
#include <memory>
#include <optional>

#include "characters/first_person_controller.hpp"
#include "editor/player.hpp"
#include "game/game_manager.hpp"
#include "game/level_list.hpp"
#include "game/scene_names.hpp"
#include "storage/level_folders.hpp"
#include "world/object_names.hpp"
#include "app/frame_rate_report.hpp"
#include "app/scenes.hpp"
#include "platform/ads/house_ads.hpp"
#include "platform/analytics_file.hpp"
#include "platform/cursor.hpp"
#include "platform/engine.hpp"
#include "platform/headless_runner.hpp"
#include "platform/input_recorder.hpp"
#include "platform/input_script.hpp"
#include "platform/log.hpp"
#include "platform/net/curl_http_client.hpp"
#include "platform/net/enet_room_service.hpp"
#include "sharing/embedded_map_server.hpp"
#include "sharing/map_server_settings.hpp"
#include "world/world.hpp"
#ifdef CUBEWORTH_WITH_WINDOW
#include "platform/sdl/window_runner.hpp"
#endif

namespace {

struct Options {
  std::string dataDir;
  std::string scene;  // none: the start-up scene, or the play scene when a level is named
  std::string level;
  bool headless = false;
  int frames = -1;
  std::string screenshot;
  int width = 1280;
  int height = 720;
  std::vector<float> view;  // yaw, pitch of the camera at start
  std::vector<float> at;    // where the camera starts instead of the spawn point
  bool thirdPerson = false;
  std::string input;   // an input script to play instead of the devices
  std::string record;  // where to record the devices' input
  bool reportPosition = false;
  bool reportFps = false;
  bool verbose = false;
  std::string mapServer;  // stored as the map server setting
  std::string roomServer = cw::LOCAL_ROOM_SERVER_ADDRESS;
};

// Through the log, so the log file keeps why a run stopped.
int fail(int status, const std::string& message) {
  cw::Log::Error("cubeworth: " + message);
  return status;
}

std::string joined(const std::vector<std::string>& names) {
  std::string out;
  for (const auto& name : names) out += (out.empty() ? "" : ", ") + name;
  return out;
}

// CLI11 reads "nan" and "inf" as numbers; a camera placed there shows nothing.
const CLI::Validator kFinite(
    [](std::string& text) {
      char* end = nullptr;
      const double value = std::strtod(text.c_str(), &end);
      if (text.empty() || *end != '\0' || !std::isfinite(value)) return "not a finite number: " + text;
      return std::string();
    },
    "FINITE");

const CLI::Validator kPng(
    [](std::string& file) {
      const std::string ext = std::filesystem::path(file).extension().string();
      if (ext != ".png" && ext != ".PNG") return "screenshots are saved as PNG; give a .png file: " + file;
      return std::string();
    },
    "PNG");

// The level scenes read GameManager when they start, so the choice is written before the first frame.
void chooseLevel(cw::Engine& engine, const Options& options) {
  cw::GameManager* gm = cw::GameManager::Instance(engine);
  if (!gm) return;
  const auto names = engine.assets().List(cw::LevelFolders::BuiltIn);
  std::string level = options.level;
  if (level.empty() && !names.empty()) level = names.front();
  gm->loadName = level;
  // The editor scene opens its level for editing.
  gm->creativeMode = options.scene == cw::SceneNames::Editor;
  // As the level select does it: the fall rule comes from the level list's table.
  const auto it = std::find(names.begin(), names.end(), level);
  if (it != names.end()) {
    gm->notAirDie = cw::IsNotAirDie(cw::LoadNotAirDieLevels(engine.assets()).valueOr({}), static_cast<int>(it - names.begin()));
  }
}

void applyView(const cw::Engine& engine, const Options& options) {
  cw::World* world = cw::World::Instance(engine);
  if (!world || !world->player) return;
  auto* editor = world->player->GetComponent<cw::Player>();
  if (options.view.size() == 2 && editor) {
    // The editor character turns about the vertical and tips only its camera.
    world->player->transform().SetEulerAngles(glm::vec3(0.0f, options.view[0], 0.0f));
    editor->pitch = options.view[1];
  } else if (options.view.size() == 2) {
    world->player->transform().SetEulerAngles(glm::vec3(options.view[1], options.view[0], 0.0f));
  }
  if (editor && options.at.size() == 3) editor->fly = true;
  if (options.at.size() == 3) world->player->transform().SetPosition({options.at[0], options.at[1], options.at[2]});
  if (auto* controller = world->player->GetComponent<cw::FirstPersonController>(); controller && options.thirdPerson) {
    controller->SetThirdPersonMode(true);
  }
}

// One line on stdout, for tests and tools that check where a run left the character.
void reportPosition(const cw::Engine& engine) {
  const cw::World* world = cw::World::Instance(engine);
  if (!world || !world->player) {
    std::cout << "position: no player\n";
    return;
  }
  const glm::vec3 p = world->player->transform().position();
  std::cout << "position " << p.x << ' ' << p.y << ' ' << p.z << '\n';
}

// A level scene whose file could not be read starts no world and would show an empty sky.
bool levelStarted(const cw::Engine& engine) {
  const cw::World* world = cw::World::Instance(engine);
  return !world || world->worldData != nullptr;
}

int failedLevel(cw::Engine& engine, const Options& options) {
  const cw::GameManager* gm = cw::GameManager::Instance(engine);
  const std::string level = gm ? gm->loadName : options.level;
  return fail(1, "level " + level + " could not be loaded; the levels are " +
                     joined(engine.assets().List(cw::LevelFolders::BuiltIn)));
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Cubeworth - a block-voxel parkour game"};
  Options options;
  app.add_option("--data-dir", options.dataDir, "where preferences, levels and the log live");
  app.add_option("--scene", options.scene, "scene to start (default: the start-up scene, or the play scene with --level)");
  app.add_option("--level", options.level, "built-in level to play (default: the first)");
  app.add_flag("--headless", options.headless, "run without a window");
  // -1 is the default: until the window is closed (60 frames headless or with a screenshot).
  app.add_option("--frames", options.frames, "stop after this many frames (-1: until closed)")->check(CLI::Range(-1, INT_MAX));
  app.add_option("--screenshot", options.screenshot, "save the last frame as a PNG file and exit")->check(kPng);
  app.add_option("--width", options.width, "window width")->capture_default_str()->check(CLI::Range(1, 16384));
  app.add_option("--height", options.height, "window height")->capture_default_str()->check(CLI::Range(1, 16384));
  app.add_option("--view", options.view, "camera yaw and pitch in degrees at start")->expected(2)->check(kFinite);
  app.add_flag("--third-person", options.thirdPerson, "start in the third-person view");
  app.add_option("--at", options.at, "camera position x y z at start")->expected(3)->check(kFinite);
  app.add_option("--input", options.input, "play this input script instead of the keyboard, mouse and touches");
  app.add_option("--record", options.record, "record the keyboard, mouse and touches of a window run to this input script");
  app.add_flag("--report-position", options.reportPosition, "print the character's position when the run ends");
  app.add_flag("--report-fps", options.reportFps, "print the frame rate of the run (after its first frame) when it ends");
  app.add_flag("--verbose", options.verbose, "print every log line, not only warnings and errors");
  app.add_option("--map-server", options.mapServer, "the map server's base address, kept as the setting (http://host:port)")
      ->check(CLI::Validator(
          [](std::string& url) {
            return cw::IsMapServerAddress(url) ? std::string() : "expected http://host[:port] or https://host[:port]";
          },
          "URL"));
  app.add_option("--room-server", options.roomServer, "the realtime room server's address (IPv4 host:port)")
      ->capture_default_str();
  CLI11_PARSE(app, argc, argv);
  cw::Log::SetConsoleLevel(options.verbose ? cw::LogLevel::Info : cw::LogLevel::Warning);

  if (!options.record.empty() && (options.headless || !options.input.empty())) {
    return fail(2, "--record records a person playing in the window; it goes with neither --headless nor --input");
  }
  std::optional<cw::InputScript> script;
  if (!options.input.empty()) {
    cw::InputScriptResult read = cw::ReadInputScript(options.input);
    if (!read) return fail(1, read.error);
    script = std::move(read.script);
  }

  cw::EngineConfig config;
  if (!options.dataDir.empty()) config.dataDirectory = options.dataDir;
  cw::Engine engine(config);
  cw::RegisterTemplates(engine);
  cw::RegisterScenes(engine);
  cw::InstallHouseAds(engine);
  engine.SetService<cw::Analytics>(cw::FileAnalytics::InDataDirectory(engine.files()));
  cw::InstallCurlHttpClient(engine);
  if (!options.mapServer.empty()) cw::SetMapServerBaseAddress(engine, options.mapServer);
  const auto levels = engine.assets().List(cw::LevelFolders::BuiltIn);
  if (!options.level.empty() && std::find(levels.begin(), levels.end(), options.level) == levels.end()) {
    return fail(2, "unknown level " + options.level + "; the levels are " + joined(levels));
  }

#ifdef CUBEWORTH_WITH_WINDOW
  std::unique_ptr<cw::sdl::WindowRunner> window;
  if (!options.headless) {
    cw::sdl::WindowOptions windowOptions;
    windowOptions.width = options.width;
    windowOptions.height = options.height;
    window = cw::sdl::WindowRunner::Create(engine, windowOptions);
    if (window) engine.SetService<cw::Cursor>(std::make_unique<cw::Cursor>());
    if (!window) cw::Log::Write("No window could be opened; running headless");
  }
#endif

  // A player's run (a window until closed) gets the bundled map server when nothing answers at
  // the local default address; runs that stop on their own do without.
  std::optional<cw::EmbeddedMapServer> mapServer;
#ifdef CUBEWORTH_WITH_WINDOW
  if (window && options.frames < 0 && options.screenshot.empty()) {
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    mapServer = cw::EmbeddedMapServer::StartIfNeeded(cw::MapServerBaseAddress(engine),
                                                     cw::EmbeddedMapServer::ProgramBeside(ec ? argv[0] : self),
                                                     engine.files().dataDirectory());
  }
#endif

  // The room service connects only when the lobby asks; a player's run gets the bundled room
  // server then if nothing answers at the local default address.
  cw::EnetRoomSettings rooms;
  rooms.address = options.roomServer;
#ifdef CUBEWORTH_WITH_WINDOW
  if (window && options.frames < 0 && options.screenshot.empty()) {
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    const auto folder = std::filesystem::path(ec ? argv[0] : self).parent_path();
    for (const auto& candidate : {folder / "cubeworth-rooms", folder / "server" / "rooms" / "cubeworth-rooms"}) {
      if (std::filesystem::exists(candidate)) rooms.embeddedServer = candidate;
    }
    rooms.embeddedLog = engine.files().dataDirectory() / "room-server.log";
  }
#endif
  cw::InstallEnetRoomService(engine, rooms);

  if (options.scene.empty()) options.scene = options.level.empty() ? cw::SceneNames::Startup : cw::SceneNames::Play;
  if (!engine.scenes().LoadScene(options.scene)) return fail(2, "unknown scene " + options.scene);
  chooseLevel(engine, options);
  int frames = options.frames;
  // A run that would stop on its own plays a script to its end.
  if (frames < 0 && (!options.screenshot.empty() || options.headless)) frames = script ? script->frameCount() : 60;
  const cw::ScriptedInput played = script ? script->Play() : cw::ScriptedInput{};
  cw::FrameRateReport frameRate;
  if (options.reportFps) {
    engine.AddFrameListener([&frameRate](cw::Engine&) { frameRate.FrameEnded(std::chrono::steady_clock::now()); });
  }

#ifdef CUBEWORTH_WITH_WINDOW
  if (window) {
    std::unique_ptr<cw::InputRecorder> recorder;
    if (!options.record.empty()) {
      std::string error;
      recorder = cw::InputRecorder::Open(options.record, error);
      if (!recorder) return fail(1, error);
      window->SetDeviceListener([&recorder](const cw::InputFrame& frame) { recorder->Record(frame); });
    }
    if (script) window->PlayScript(played);
    window->StepFrame();  // the level starts in the first frame
    if (!levelStarted(engine)) return failedLevel(engine, options);
    applyView(engine, options);
    window->Run(frames < 0 ? -1 : std::max(frames - 1, 0));
    if (options.reportPosition) reportPosition(engine);
    if (options.reportFps) std::cout << frameRate.Line() << '\n';
    if (std::string error; recorder && !recorder->Finish(error)) return fail(1, error);
    if (!options.screenshot.empty() && !window->device().Screenshot(options.screenshot)) {
      return fail(1, "could not write " + options.screenshot);
    }
    return 0;
  }
#endif
  if (!options.screenshot.empty() || !options.record.empty()) {
    return fail(1, std::string(options.record.empty() ? "a screenshot" : "a recording") + " needs a window");
  }
  for (int i = 0; i < frames && !engine.quitRequested(); ++i) {
    engine.Step(1.0f / 60.0f, played.FrameAt(i));
    if (i == 0 && !levelStarted(engine)) return failedLevel(engine, options);
    if (i == 0) applyView(engine, options);
  }
  if (options.reportPosition) reportPosition(engine);
  if (options.reportFps) std::cout << frameRate.Line() << '\n';
  return 0;
}
