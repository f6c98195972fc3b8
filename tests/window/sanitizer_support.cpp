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

// At exit the leak checker walks the dynamic TLS blocks it saw handed out; in this binary one
// of them can hold a stale range that crashes the checker itself ("Tracer caught signal 11"),
// depending on how the binary happens to be laid out. The blocks are heap memory, which the
// checker scans anyway.
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }
