#pragma once
// Opening a shared library by its soname when it is first needed, and binding its functions:
// the game maps a library only once it has a use for it.

#include <dlfcn.h>

#include <string>

namespace platform::shared_library {

// The library, kept open for the rest of the process; nullptr with the reason in error.
inline void* open(const char* soname, std::string& error) {
    void* handle = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* reason = dlerror();
        error = std::string("cannot load ") + soname + ": " + (reason ? reason : "not found");
    }
    return handle;
}

// Points out at the library's function of that name; false with the reason in error.
template <typename Function>
bool bind(void* handle, const char* name, Function& out, std::string& error) {
    out = reinterpret_cast<Function>(dlsym(handle, name));
    if (!out) error = std::string("the library has no ") + name;
    return out != nullptr;
}

}  // namespace platform::shared_library
