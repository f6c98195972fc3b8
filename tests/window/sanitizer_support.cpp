#include <dlfcn.h>
#include <link.h>

#include <cstring>

#include "window_fixture.hpp"

namespace cw::testing {

void KeepGraphicsDriverLoaded() {
  dl_iterate_phdr(
      [](dl_phdr_info* info, std::size_t, void*) {
        if (info->dlpi_name && std::strstr(info->dlpi_name, "/dri/")) {
          // Taking one more reference with NODELETE pins the already loaded driver.
          if (void* handle = dlopen(info->dlpi_name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE)) dlclose(handle);
        }
        return 0;
      },
      nullptr);
}

}  // namespace cw::testing

// The leak checker reads these from the binary. The system's D-Bus and Mesa libraries keep a few
// allocations to the end of the process; none of them is ours.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libdbus-1.so\n"
         "leak:swrast_dri.so\n";
}
