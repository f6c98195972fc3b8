// Level files arrive from other players, so the reader must survive any bytes. Whatever it
// accepts must also survive a save: written again, it reads back and writes the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "storage/nrbf_reader.hpp"
#include "storage/nrbf_writer.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto level = cw::ReadLevel({data, size});
  if (!level) {
    if (level.error().empty()) std::abort();
    return 0;
  }
  cw::Bytes written = cw::WriteLevel(**level);
  auto again = cw::ReadLevel(written);
  if (!again || cw::WriteLevel(**again) != written) std::abort();
  return 0;
}
