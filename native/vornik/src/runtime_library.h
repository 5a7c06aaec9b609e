// Libraries that libvornik opens on first use rather than links: each one linked would be mapped
// and relocated (and some run their own start-up code) in every process, though only a few frames
// ever need it. A reader started once per picture would pay that on every picture.
#pragma once

#include <dlfcn.h>

namespace vornik {

// Opens the library by its soname and keeps it for the life of the process: unloading it under a
// thread that still uses it would be worse than the few pages it keeps. Null when not installed.
inline void* openRuntimeLibrary(const char* soname) {
    return dlopen(soname, RTLD_NOW | RTLD_LOCAL);
}

// Fills `slot` with the library's function `name`; false when the library lacks it.
template <typename F> bool bindFunction(void* library, const char* name, F& slot) {
    slot = reinterpret_cast<F>(dlsym(library, name));
    return slot != nullptr;
}

// What `Load` answers on its first call from any thread, kept for every later call: a library is
// looked up once per process, and a thread that asks meanwhile waits for that one look-up.
template <auto Load> auto loadedOnce() {
    static const auto loaded = Load();
    return loaded;
}

} // namespace vornik
