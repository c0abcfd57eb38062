// ShaderProgram: a linked vertex + fragment program from GLSL ES 3.00 sources.
//
// Sources start with "#version 300 es"; on a desktop OpenGL 3.3 core context the version line is
// rewritten to "#version 330 core" when compiled (the rest of the language is the same here).
#pragma once

#include "app/render/Gl.h"

#include <string>
#include <string_view>

namespace frontend {

class ShaderProgram {
public:
    ShaderProgram() = default;
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    // Compiles and links; on failure `error` holds the program's name and the driver's log.
    bool Build(std::string_view name, std::string_view vertexSource, std::string_view fragmentSource,
               std::string& error);
    void Use() const { gl::UseProgram(program_); }
    GLint Uniform(const char* name) const { return gl::GetUniformLocation(program_, name); }
    GLuint Id() const { return program_; }

    // The source as the current context's compiler must see it.
    static std::string AdaptSource(std::string_view source, gl::Flavour flavour);

private:
    GLuint program_ = 0;
};

} // namespace frontend
