// Ghost files sit in the data directory where anything may overwrite them, so the reader must
// survive any bytes; whatever it accepts must write back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "game/ghost_file.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto run = cw::DecodeGhost({data, size});
  if (!run) {
    if (run.error().empty()) std::abort();
    return 0;
  }
  auto written = cw::EncodeGhost(*run);
  if (!written || *written != cw::Bytes(data, data + size)) std::abort();
  return 0;
}
