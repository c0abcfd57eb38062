#include "platform/backends/sdl/SdlLibrary.h"

#include <dlfcn.h>

namespace platform {

const SdlLibrary* Sdl(std::string& error) {
    struct Loaded {
        SdlLibrary library;
        std::string error;
    };
    static const Loaded loaded = [] {
        Loaded l;
        constexpr const char* kName = "libSDL2-2.0.so.0";
        void* handle = dlopen(kName, RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* why = dlerror();
            l.error = std::string("cannot load ") + kName + ": " + (why ? why : "unknown error");
            return l;
        }
#define KEYRINGS_SDL_LOOKUP(name)                                                                            \
    l.library.name = reinterpret_cast<decltype(l.library.name)>(dlsym(handle, "SDL_" #name));                \
    if (!l.library.name && l.error.empty()) l.error = std::string(kName) + " lacks SDL_" #name;
        KEYRINGS_SDL_FUNCTIONS(KEYRINGS_SDL_LOOKUP)
#undef KEYRINGS_SDL_LOOKUP
        // The library stays loaded for the life of the program, as a linked one would.
        return l;
    }();
    if (!loaded.error.empty()) {
        error = loaded.error;
        return nullptr;
    }
    return &loaded.library;
}

} // namespace platform
