#include "web/src/WebGl.h"

#include "app/render/Gl.h"

#include <cstring>
#include <type_traits>

// One import per renderer function, declared with the type of its GL prototype, so a call through
// the table and the import agree on the signature.
extern "C" {
#define WEB_GL_IMPORT(name, upper)                                                                           \
    __attribute__((import_module("webgl"), import_name(#name))) std::remove_pointer_t<PFNGL##upper##PROC>    \
        webgl_##name;
FRONTEND_GL_FUNCTIONS(WEB_GL_IMPORT)
#undef WEB_GL_IMPORT
}

namespace web {
namespace {

struct Entry {
    const char* name;
    void* function;
};

#define WEB_GL_ENTRY(name, upper) {"gl" #name, reinterpret_cast<void*>(&webgl_##name)},
const Entry kFunctions[] = {FRONTEND_GL_FUNCTIONS(WEB_GL_ENTRY)};
#undef WEB_GL_ENTRY

void* Lookup(const char* name) {
    for (const Entry& e : kFunctions)
        if (std::strcmp(e.name, name) == 0) return e.function;
    return nullptr;
}

} // namespace

bool WebGl::Load(std::string& missing) {
    if (!frontend::gl::Load(Lookup, missing)) return false;
    frontend::gl::SetFlavour(frontend::gl::Flavour::Es3);
    return true;
}

} // namespace web
