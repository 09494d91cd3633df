// Sanitizer builds only. EGL loads the GL driver and unloads it again when the last
// context goes, so at exit LeakSanitizer can no longer name the module of the driver's
// own leaks and tests/lsan.supp cannot match them. Loading the driver once more here,
// never to be unloaded, keeps its name for the report.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define RAILSHOT_PIN_GL_DRIVER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define RAILSHOT_PIN_GL_DRIVER 1
#endif

#ifdef RAILSHOT_PIN_GL_DRIVER
#include <dlfcn.h>

#include <initializer_list>

namespace {
[[maybe_unused]] const bool pinned = [] {
    for (const char* path : {"/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so",
                             "/usr/lib64/dri/swrast_dri.so", "/usr/lib/dri/swrast_dri.so"})
        if (dlopen(path, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE)) return true;
    return false;
}();
}  // namespace
#endif
