// WebGl: the renderer's GL functions (app/render/Gl.h) bound to WebGL 2 on the page's canvas.
//
// Every function of FRONTEND_GL_FUNCTIONS is imported as "webgl.<Name>" with the C signature of
// its GLES 3.0 prototype; web/js/webgl.js implements them on the canvas's WebGL 2 context. With
// the table loaded, the native renderer (app/render) draws in the browser unchanged, with the
// same GLSL ES 3.00 shaders.
#pragma once

#include <string>

namespace web {

struct WebGl {
    // Resolves the gl:: table and selects the GLSL ES flavour; false with the first name missing.
    static bool Load(std::string& missing);
};

} // namespace web
