#pragma once
// The top-down pictures of shared maps, fetched once per map and kept while the browser lives.
// Headless runs have no picture decoder and go without.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace cw {

class Engine;
class Texture;

class MapThumbnails {
 public:
  using Ready = std::function<void(std::shared_ptr<Texture>)>;

  // ready runs at once for a picture already fetched, or when it arrives; never for a map
  // without one (an older server, a failed request, bytes that are no picture).
  void Request(Engine& engine, const std::string& folder, std::int32_t mapId, Ready ready);
  void Clear();

 private:
  std::map<std::int32_t, std::shared_ptr<Texture>> fetched_;
  std::map<std::int32_t, std::vector<Ready>> waiting_;
  // Replies for a cleared cache are dropped.
  std::shared_ptr<int> generation_ = std::make_shared<int>(0);
};

}  // namespace cw
