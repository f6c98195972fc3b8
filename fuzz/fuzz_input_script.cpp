// Input scripts are handed to the game on its command line by tools and people, so the reader
// must survive any bytes with a message. Whatever it accepts must also survive a recording:
// written again, it reads back as the same frames and writes the same text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/input_script.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const cw::InputScriptResult read = cw::ParseInputScript({reinterpret_cast<const char*>(data), size});
  if (!read) {
    if (read.line < 1) std::abort();
    return 0;
  }
  const std::string written = cw::WriteInputScript(read.script);
  const cw::InputScriptResult again = cw::ParseInputScript(written);
  if (!again || again.script.runs().size() != read.script.runs().size() || cw::WriteInputScript(again.script) != written) {
    std::abort();
  }
  for (std::size_t i = 0; i < read.script.runs().size(); ++i) {
    const cw::InputRun& a = read.script.runs()[i];
    const cw::InputRun& b = again.script.runs()[i];
    if (a.count != b.count || !(a.frame == b.frame)) std::abort();
  }
  return 0;
}
