/*
 * Defines the function pointers that Gl.h declares, fills them through the caller's lookup, and
 * builds vertex arrays with them. The pointers are null until Load has run with a context current,
 * so MakeFloatVertexArray can only be called after that.
 */
#include "app/render/Gl.h"

namespace frontend::gl {

#define FRONTEND_GL_DEFINE(name, upper) PFNGL##upper##PROC name = nullptr;
FRONTEND_GL_FUNCTIONS(FRONTEND_GL_DEFINE)
#undef FRONTEND_GL_DEFINE

namespace {
Flavour flavour = Flavour::Es3;
}

// Stops at the first name the lookup returns null for: pointers earlier in the list are then set,
// later ones untouched.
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

GLsizei MakeFloatVertexArray(std::initializer_list<GLint> sizes, GLuint& vao, GLuint& vbo) {
    GLsizei stride = 0;
    for (GLint size : sizes)
        stride += static_cast<GLsizei>(size * static_cast<GLint>(sizeof(float)));
    GenVertexArrays(1, &vao);
    GenBuffers(1, &vbo);
    BindVertexArray(vao);
    BindBuffer(GL_ARRAY_BUFFER, vbo);
    GLuint index = 0;
    size_t offset = 0;
    for (GLint size : sizes) {
        EnableVertexAttribArray(index);
        // Sizes {3, 2, 4} give a stride of 36 bytes and offsets of 0, 12 and 20. The pointer
        // argument is a byte offset into the bound buffer.
        VertexAttribPointer(index++, size, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offset));
        offset += static_cast<size_t>(size) * sizeof(float);
    }
    return stride;
}

} // namespace frontend::gl
