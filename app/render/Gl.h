// The OpenGL functions the renderer uses, loaded at run time from the current context.
//
// Loading through the context's own lookup lets one binary drive an OpenGL ES 3.0 context or a
// desktop OpenGL 3.3 core context: the calls used here have the same meaning in both. Call them
// as gl::Clear(...), and call gl::Load once a context is current.
#pragma once

#ifndef GL_GLES_PROTOTYPES
// Has to come before the include: with 0 the Khronos header still gives the GL types, constants
// and PFNGL...PROC pointer types but declares no glClear and the like, so a direct call does not
// compile and nothing here needs a GLES library at link time. The pointers below take the place of
// those functions. The #ifndef leaves a value set by the build alone, and a gl3.h included earlier
// in the same source file would already have been read with its own setting.
#define GL_GLES_PROTOTYPES 0
#endif
#include <GLES3/gl3.h>

#include <initializer_list>
#include <string>

// One entry for each function: its name without the gl prefix, then the same in capitals, since
// the preprocessor cannot change case and the header's pointer types are spelled so. The list is
// expanded for the declarations below and for the definitions and lookups in Gl.cpp, so a new
// function needs one line here and nothing there. X(Clear, CLEAR) becomes a pointer Clear of type
// PFNGLCLEARPROC, looked up as "glClear". Load fails on an entry the context does not offer,
// whether it is called or not.
#define FRONTEND_GL_FUNCTIONS(X)                                                                             \
    X(ActiveTexture, ACTIVETEXTURE)                                                                          \
    X(AttachShader, ATTACHSHADER)                                                                            \
    X(BindAttribLocation, BINDATTRIBLOCATION)                                                                \
    X(BindBuffer, BINDBUFFER)                                                                                \
    X(BindFramebuffer, BINDFRAMEBUFFER)                                                                      \
    X(BindRenderbuffer, BINDRENDERBUFFER)                                                                    \
    X(BindTexture, BINDTEXTURE)                                                                              \
    X(BindVertexArray, BINDVERTEXARRAY)                                                                      \
    X(BlendFuncSeparate, BLENDFUNCSEPARATE)                                                                  \
    X(BlitFramebuffer, BLITFRAMEBUFFER)                                                                      \
    X(BufferData, BUFFERDATA)                                                                                \
    X(BufferSubData, BUFFERSUBDATA)                                                                          \
    X(CheckFramebufferStatus, CHECKFRAMEBUFFERSTATUS)                                                        \
    X(Clear, CLEAR)                                                                                          \
    X(ClearColor, CLEARCOLOR)                                                                                \
    X(ClearDepthf, CLEARDEPTHF)                                                                              \
    X(CompileShader, COMPILESHADER)                                                                          \
    X(CreateProgram, CREATEPROGRAM)                                                                          \
    X(CreateShader, CREATESHADER)                                                                            \
    X(CullFace, CULLFACE)                                                                                    \
    X(DeleteBuffers, DELETEBUFFERS)                                                                          \
    X(DeleteFramebuffers, DELETEFRAMEBUFFERS)                                                                \
    X(DeleteProgram, DELETEPROGRAM)                                                                          \
    X(DeleteRenderbuffers, DELETERENDERBUFFERS)                                                              \
    X(DeleteShader, DELETESHADER)                                                                            \
    X(DeleteTextures, DELETETEXTURES)                                                                        \
    X(DeleteVertexArrays, DELETEVERTEXARRAYS)                                                                \
    X(DepthFunc, DEPTHFUNC)                                                                                  \
    X(DepthMask, DEPTHMASK)                                                                                  \
    X(Disable, DISABLE)                                                                                      \
    X(DrawArrays, DRAWARRAYS)                                                                                \
    X(DrawElements, DRAWELEMENTS)                                                                            \
    X(Enable, ENABLE)                                                                                        \
    X(EnableVertexAttribArray, ENABLEVERTEXATTRIBARRAY)                                                      \
    X(Finish, FINISH)                                                                                        \
    X(Flush, FLUSH)                                                                                          \
    X(FramebufferRenderbuffer, FRAMEBUFFERRENDERBUFFER)                                                      \
    X(FrontFace, FRONTFACE)                                                                                  \
    X(GenBuffers, GENBUFFERS)                                                                                \
    X(GenFramebuffers, GENFRAMEBUFFERS)                                                                      \
    X(GenRenderbuffers, GENRENDERBUFFERS)                                                                    \
    X(GenTextures, GENTEXTURES)                                                                              \
    X(GenVertexArrays, GENVERTEXARRAYS)                                                                      \
    X(GetError, GETERROR)                                                                                    \
    X(GetIntegerv, GETINTEGERV)                                                                              \
    X(GetProgramInfoLog, GETPROGRAMINFOLOG)                                                                  \
    X(GetProgramiv, GETPROGRAMIV)                                                                            \
    X(GetShaderInfoLog, GETSHADERINFOLOG)                                                                    \
    X(GetShaderiv, GETSHADERIV)                                                                              \
    X(GetString, GETSTRING)                                                                                  \
    X(GetUniformLocation, GETUNIFORMLOCATION)                                                                \
    X(LinkProgram, LINKPROGRAM)                                                                              \
    X(PixelStorei, PIXELSTOREI)                                                                              \
    X(PolygonOffset, POLYGONOFFSET)                                                                          \
    X(ReadPixels, READPIXELS)                                                                                \
    X(RenderbufferStorage, RENDERBUFFERSTORAGE)                                                              \
    X(RenderbufferStorageMultisample, RENDERBUFFERSTORAGEMULTISAMPLE)                                        \
    X(Scissor, SCISSOR)                                                                                      \
    X(ShaderSource, SHADERSOURCE)                                                                            \
    X(TexImage2D, TEXIMAGE2D)                                                                                \
    X(TexParameteri, TEXPARAMETERI)                                                                          \
    X(TexSubImage2D, TEXSUBIMAGE2D)                                                                          \
    X(Uniform1f, UNIFORM1F)                                                                                  \
    X(Uniform1i, UNIFORM1I)                                                                                  \
    X(Uniform2f, UNIFORM2F)                                                                                  \
    X(Uniform3f, UNIFORM3F)                                                                                  \
    X(Uniform4f, UNIFORM4F)                                                                                  \
    X(UniformMatrix3fv, UNIFORMMATRIX3FV)                                                                    \
    X(UniformMatrix4fv, UNIFORMMATRIX4FV)                                                                    \
    X(UseProgram, USEPROGRAM)                                                                                \
    X(VertexAttribPointer, VERTEXATTRIBPOINTER)                                                              \
    X(Viewport, VIEWPORT)

namespace frontend::gl {

// `extern` makes this a declaration only: the source files that include the header share the one
// set of pointers defined in Gl.cpp, which Load fills. Without it each of them would define its
// own set and the link would fail on duplicates. The second argument is pasted between PFNGL and
// PROC to name the type, so a misspelt one stops the build here.
#define FRONTEND_GL_DECLARE(name, upper) extern PFNGL##upper##PROC name;
// X(Viewport, VIEWPORT) gives `extern PFNGLVIEWPORTPROC Viewport;`, and gl::Viewport(...) then
// reads like a function call though it goes through the pointer. Before Load, or after a Load that
// failed, that pointer may still be null. The namespace keeps names as short as Clear or Enable
// from clashing with others. The helper macro is dropped right after, while FRONTEND_GL_FUNCTIONS
// has to stay defined for Gl.cpp.
FRONTEND_GL_FUNCTIONS(FRONTEND_GL_DECLARE)
#undef FRONTEND_GL_DECLARE

using ProcLookup = void* (*)(const char* name);
// Resolves every function; false with the name of the first one missing.
bool Load(ProcLookup lookup, std::string& missing);

// Which flavour of GL the current context speaks; shader sources are adapted to it.
enum class Flavour { Es3, Desktop33 };
// Only stores the value: the context is not asked what it is, so the caller has to pass the
// flavour of the context it made, and before the first shader source is adapted. Setting it later
// changes nothing in programs already built. There is one value for the whole process, so two
// contexts of different flavours would have to switch it between them.
void SetFlavour(Flavour flavour);
// The value last given to SetFlavour, or Es3 when it was never called, even if the context is a
// desktop one. It is a plain variable with no lock, so it has to be set before other threads read
// it.
Flavour CurrentFlavour();

// Makes a vertex array and its buffer, both left bound, for interleaved float vertices: attribute
// i has sizes[i] components, in order, with no gaps. Returns the stride in bytes.
GLsizei MakeFloatVertexArray(std::initializer_list<GLint> sizes, GLuint& vao, GLuint& vbo);

} // namespace frontend::gl
