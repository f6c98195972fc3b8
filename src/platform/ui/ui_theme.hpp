#pragma once
// How every menu looks, from one file, "ui/theme.json": colours by role, the pictures windows and
// buttons are sliced from with their borders, the game's fonts and text sizes. Layout files name
// roles ("panel", "title") instead of values, so one edit restyles every window.
//
//   {"colors": {"panel": [r, g, b, a], ...},
//    "pictures": {"panel": {"file": "ui/panel_sliced.png", "border": [left, bottom, right, top],
//                           "pixelsPerUnit": 1}, ...},
//    "fonts": {"regular": "DejaVuSans.ttf", "bold": "DejaVuSans-Bold.ttf"},
//    "textSizes": {"title": 44, "body": 26, "button": 30}}
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <glm/vec4.hpp>

#include "platform/result.hpp"
#include "platform/ui/font.hpp"
#include "platform/ui/ui_image.hpp"

namespace cw {

class Engine;
class JsonValue;

struct ThemePicture {
  std::string file;        // asset path
  glm::vec4 border{0.0f};  // pixels kept unstretched: left, bottom, right, top
  float pixelsPerUnit = 1.0f;
};

class UiTheme {
 public:
  static constexpr const char* ASSET = "ui/theme";
  // Roles every theme defines, since the game's windows and controls use them.
  static constexpr const char* REQUIRED_COLORS[] = {"windowBackground", "panel", "buttonNormal", "buttonPressed",
                                                    "buttonDisabled", "text", "accent", "lockGrey"};
  static constexpr const char* REQUIRED_TEXT_SIZES[] = {"title", "body", "button"};
  static constexpr const char* REGULAR_FONT = "regular";

  // The engine's theme, read from ASSET on first use; empty, with a log line, when unreadable.
  static UiTheme& Of(Engine& engine);
  // A whole theme or the first problem, naming the file and field.
  static Result<UiTheme> Parse(const JsonValue& document);

  std::optional<glm::vec4> color(std::string_view role) const;
  const ThemePicture* picture(std::string_view role) const;
  std::optional<float> textSize(std::string_view role) const;
  bool hasFont(std::string_view role) const { return fonts_.find(role) != fonts_.end(); }

  // The role's picture with its border, loaded once (no texture headless); an empty sprite for
  // an unknown role.
  Sprite sprite(Engine& engine, std::string_view role);
  // The role's font, loaded once from the assets or the system's font folders; nullptr (and a
  // log line, once) when it cannot be found.
  std::shared_ptr<const Font> font(Engine& engine, std::string_view role);

 private:
  std::map<std::string, glm::vec4, std::less<>> colors_;
  std::map<std::string, ThemePicture, std::less<>> pictures_;
  std::map<std::string, std::string, std::less<>> fonts_;
  std::map<std::string, float, std::less<>> textSizes_;
  std::map<std::string, Sprite, std::less<>> loadedSprites_;
  std::map<std::string, std::shared_ptr<const Font>, std::less<>> loadedFonts_;
};

}  // namespace cw
