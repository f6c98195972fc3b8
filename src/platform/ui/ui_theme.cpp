/*
 * Reads the theme document into maps from role names to colours, pictures, fonts and text sizes,
 * and answers lookups by role. Parse checks everything before a theme is handed out, so a bad
 * document yields an error and not a half-filled theme. Of logs such an error and installs an
 * empty theme, which is why lookups must be ready to find nothing. Pictures and fonts are kept as
 * file names at first; sprite and font load them on first request and remember the result.
 */
#include "platform/ui/ui_theme.hpp"

#include <cmath>
#include <filesystem>

#include "platform/engine.hpp"
#include "platform/json/json_value.hpp"
#include "platform/log.hpp"

namespace cw {
namespace {

// The limit for one section, not for the whole theme. readSection's message spells the number out,
// so change both together.
constexpr std::size_t kMaxEntries = 256;

std::string inQuotes(std::string_view s) { return "\"" + std::string(s) + "\""; }

Result<glm::vec4> readColor(const JsonValue& v) {
  auto c = v.as<glm::vec4>();
  if (!c) return Error{v.where() + ": a colour is [r, g, b, a]"};
  for (int i = 0; i < 4; ++i) {
    // isfinite is needed beside the range test because NaN compares false with both bounds and
    // would slip through. Channels given as 0 to 255 are refused: [255, 0, 0, 1] fails on its
    // first channel.
    if (!std::isfinite((*c)[i]) || (*c)[i] < 0.0f || (*c)[i] > 1.0f) return Error{v.where() + ": colour channels lie in 0..1"};
  }
  return *c;
}

Result<ThemePicture> readPicture(const JsonValue& v) {
  if (!v.isObject()) return Error{v.where() + ": a picture is {\"file\", \"border\", \"pixelsPerUnit\"}"};
  // Unknown fields are errors, so a misspelt "border" is reported rather than silently read as no
  // border.
  for (const auto& [key, value] : v.members()) {
    if (key != "file" && key != "border" && key != "pixelsPerUnit") return Error{v.where() + ": unknown field " + inQuotes(key)};
  }
  ThemePicture picture;
  auto file = v["file"].as<std::string>();
  if (!file || file->empty()) return Error{v.where() + ": \"file\" names the picture's asset"};
  picture.file = *file;
  // A missing border becomes zero on all sides, which parseImage in turn draws as a simple
  // picture; a border of the wrong form is an error.
  auto border = v["border"].optional(glm::vec4(0.0f));
  if (!border) return Error{border.error() + " (border is [left, bottom, right, top] pixels)"};
  for (int i = 0; i < 4; ++i) {
    if (!std::isfinite((*border)[i]) || (*border)[i] < 0.0f) return Error{v.where() + ": border pixels are not negative"};
  }
  picture.border = *border;
  auto ppu = v["pixelsPerUnit"].optional(1.0f);
  if (!ppu || !std::isfinite(*ppu) || *ppu <= 0.0f) return Error{v.where() + ": pixelsPerUnit is a number above 0"};
  picture.pixelsPerUnit = *ppu;
  return picture;
}

// Reads every member of an object section with read(); the first problem is the answer.
template <class T, class Read>
std::string readSection(const JsonValue& section, std::map<std::string, T, std::less<>>& into, Read read) {
  // A missing section is no error at this point. Parse finds out afterwards, through the required
  // roles, whether the section could be left out.
  if (!section.exists()) return {};
  if (!section.isObject() || section.size() > kMaxEntries) return section.where() + ": an object of at most 256 roles";
  for (const auto& [role, value] : section.members()) {
    auto parsed = read(value);
    if (!parsed) return parsed.error();
    into.emplace(role, std::move(*parsed));
  }
  return {};
}

std::shared_ptr<const Font> loadFontFile(const AssetStore& assets, const std::string& file) {
  // The game's own assets come first, so a font shipped there wins over a system font with the
  // same file name.
  if (auto asset = assets.Resolve(file)) return Font::Load(*asset);
  // The game's fonts come from the system (Debian's fonts-dejavu-core), beside the default one.
  for (const char* const* path = Font::DEFAULT_FONT_PATHS; *path; ++path) {
    // Only the folder of each default path is used: with /fonts/Default.ttf in the list, Game.ttf
    // is looked for as /fonts/Game.ttf.
    const std::filesystem::path candidate = std::filesystem::path(*path).parent_path() / file;
    // With an error code, exists() returns false for a folder it cannot read instead of throwing,
    // and the search moves on.
    std::error_code error;
    if (std::filesystem::exists(candidate, error)) return Font::Load(candidate);
  }
  Log::Write("UI theme: no font file " + file + " in the assets or the system's font folders");
  return nullptr;
}

}  // namespace

UiTheme& UiTheme::Of(Engine& engine) {
  if (UiTheme* existing = engine.service<UiTheme>()) return *existing;
  auto theme = std::make_unique<UiTheme>();
  auto document = ReadJsonAsset(engine.assets(), ASSET);
  // A document that could not be read is turned into a failed parse, so both kinds of failure
  // share the one log line below.
  auto parsed = document ? Parse(*document) : Result<UiTheme>(Error{document.error()});
  if (parsed) {
    *theme = std::move(*parsed);
  } else {
    Log::Write("UI theme: " + parsed.error());
  }
  // Installed even when parsing failed, so the file is not read and the error not logged again on
  // each call.
  return *engine.SetService<UiTheme>(std::move(theme));
}

// Stops at the first problem. The sections are read in a fixed order, each only while error is
// still empty, and the required roles are checked last, when the maps are complete.
Result<UiTheme> UiTheme::Parse(const JsonValue& document) {
  if (!document.isObject()) return Error{document.where() + ": a theme is a JSON object"};
  for (const auto& [key, value] : document.members()) {
    if (key != "colors" && key != "pictures" && key != "fonts" && key != "textSizes") {
      return Error{document.where() + ": unknown section " + inQuotes(key)};
    }
  }
  UiTheme theme;
  std::string error = readSection(document["colors"], theme.colors_, readColor);
  if (error.empty()) error = readSection(document["pictures"], theme.pictures_, readPicture);
  if (error.empty()) {
    error = readSection(document["fonts"], theme.fonts_, [](const JsonValue& v) -> Result<std::string> {
      auto file = v.as<std::string>();
      if (!file || file->empty()) return Error{v.where() + ": a font is the name of its file"};
      return *file;
    });
  }
  if (error.empty()) {
    error = readSection(document["textSizes"], theme.textSizes_, [](const JsonValue& v) -> Result<float> {
      auto size = v.as<float>();
      if (!size || !std::isfinite(*size) || *size < 1.0f || *size > 500.0f) return Error{v.where() + ": a text size lies in 1..500"};
      return *size;
    });
  }
  if (!error.empty()) return Error{error};
  for (const char* role : REQUIRED_COLORS) {
    if (!theme.color(role)) return Error{document.where() + ": colors has no " + inQuotes(role)};
  }
  for (const char* role : REQUIRED_TEXT_SIZES) {
    if (!theme.textSize(role)) return Error{document.where() + ": textSizes has no " + inQuotes(role)};
  }
  if (!theme.hasFont(REGULAR_FONT)) return Error{document.where() + ": fonts has no " + inQuotes(REGULAR_FONT)};
  return theme;
}

std::optional<glm::vec4> UiTheme::color(std::string_view role) const {
  const auto it = colors_.find(role);
  if (it == colors_.end()) return std::nullopt;
  return it->second;
}

// Points into the theme's own map, so it is valid only as long as the theme and its entry are.
const ThemePicture* UiTheme::picture(std::string_view role) const {
  const auto it = pictures_.find(role);
  return it == pictures_.end() ? nullptr : &it->second;
}

std::optional<float> UiTheme::textSize(std::string_view role) const {
  const auto it = textSizes_.find(role);
  if (it == textSizes_.end()) return std::nullopt;
  return it->second;
}

// Cached by role and not by file: two roles may use one file with different borders. The result is
// a copy, so a caller that sets its own uvRect does not change the cached sprite.
Sprite UiTheme::sprite(Engine& engine, std::string_view role) {
  const ThemePicture* picture = this->picture(role);
  if (!picture) return {};
  auto it = loadedSprites_.find(role);
  if (it == loadedSprites_.end()) {
    Sprite loaded = Sprite::Load(engine, picture->file);
    loaded.border = picture->border;
    it = loadedSprites_.emplace(std::string(role), std::move(loaded)).first;
  }
  return it->second;
}

// An unknown role returns before the cache is touched, so only roles named in the theme get an
// entry.
std::shared_ptr<const Font> UiTheme::font(Engine& engine, std::string_view role) {
  const auto file = fonts_.find(role);
  if (file == fonts_.end()) return nullptr;
  auto it = loadedFonts_.find(role);
  // A font that failed stays a nullptr, so the search and its log line happen once.
  if (it == loadedFonts_.end()) it = loadedFonts_.emplace(std::string(role), loadFontFile(engine.assets(), file->second)).first;
  return it->second;
}

}  // namespace cw
