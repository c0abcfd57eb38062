#include "app/render/Gl.h"

namespace frontend::gl {

#define FRONTEND_GL_DEFINE(name, upper) PFNGL##upper##PROC name = nullptr;
FRONTEND_GL_FUNCTIONS(FRONTEND_GL_DEFINE)
#undef FRONTEND_GL_DEFINE

namespace {
Flavour flavour = Flavour::Es3;
}

bool Load(ProcLookup lookup, std::string& missing) {
#define FRONTEND_GL_LOAD(name, upper)                                                                        \
    name = reinterpret_cast<PFNGL##upper##PROC>(lookup("gl" #name));                                         \
    if (!name) {                                                                                             \
        missing = "gl" #name;                                                                                \
        return false;                                                                                        \
    }
    FRONTEND_GL_FUNCTIONS(FRONTEND_GL_LOAD)
#undef FRONTEND_GL_LOAD
    return true;
}

void SetFlavour(Flavour f) {
    flavour = f;
}
Flavour CurrentFlavour() {
    return flavour;
}

} // namespace frontend::gl
