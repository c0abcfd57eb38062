/*
 * Turns a pair of GLSL sources into a linked GL program. Build adapts both sources to the
 * context's flavour, compiles them through Compile, links them and replaces the held program only
 * after the link succeeds, so a failed build leaves an earlier program usable. Failure paths
 * delete the GL objects made so far. The destructor calls GL too, so the context must still be
 * current then.
 */
#include "app/render/ShaderProgram.h"

#include <vector>

namespace frontend {
namespace {

GLuint Compile(GLenum kind, const std::string& source, std::string& log) {
    const GLuint shader = gl::CreateShader(kind);
    const char* text = source.c_str();
    gl::ShaderSource(shader, 1, &text, nullptr);
    gl::CompileShader(shader);
    GLint ok = 0;
    gl::GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        gl::GetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        // At least one byte, zero-filled: a reported log length of 0 still gives a terminated,
        // empty string.
        std::vector<char> buffer(static_cast<size_t>(std::max(length, 1)));
        gl::GetShaderInfoLog(shader, length, nullptr, buffer.data());
        log = buffer.data();
        gl::DeleteShader(shader);
        return 0;
    }
    return shader;
}

} // namespace

ShaderProgram::~ShaderProgram() {
    if (program_) gl::DeleteProgram(program_);
}

std::string ShaderProgram::AdaptSource(std::string_view source, gl::Flavour flavour) {
    std::string out(source);
    constexpr std::string_view kEs = "#version 300 es";
    // Only a leading match is rewritten, so not even a newline may come before the version line.
    if (flavour == gl::Flavour::Desktop33 && out.starts_with(kEs))
        out.replace(0, kEs.size(), "#version 330 core");
    return out;
}

bool ShaderProgram::Build(std::string_view name, std::string_view vertexSource,
                          std::string_view fragmentSource, std::string& error) {
    std::string log;
    const GLuint vs = Compile(GL_VERTEX_SHADER, AdaptSource(vertexSource, gl::CurrentFlavour()), log);
    if (!vs) {
        error = "shader " + std::string(name) + ": vertex stage does not compile: " + log;
        return false;
    }
    const GLuint fs = Compile(GL_FRAGMENT_SHADER, AdaptSource(fragmentSource, gl::CurrentFlavour()), log);
    if (!fs) {
        gl::DeleteShader(vs);
        error = "shader " + std::string(name) + ": fragment stage does not compile: " + log;
        return false;
    }
    const GLuint program = gl::CreateProgram();
    gl::AttachShader(program, vs);
    gl::AttachShader(program, fs);
    gl::LinkProgram(program);
    // Attached shaders are merely flagged here; GL frees them together with the program.
    gl::DeleteShader(vs);
    gl::DeleteShader(fs);
    GLint ok = 0;
    gl::GetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        gl::GetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
        std::vector<char> buffer(static_cast<size_t>(std::max(length, 1)));
        gl::GetProgramInfoLog(program, length, nullptr, buffer.data());
        error = "shader " + std::string(name) + ": does not link: " + buffer.data();
        gl::DeleteProgram(program);
        return false;
    }
    // Uniform locations fetched from the replaced program do not carry over and must be queried
    // again.
    if (program_) gl::DeleteProgram(program_);
    program_ = program;
    return true;
}

} // namespace frontend
