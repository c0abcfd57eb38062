#include "app/window/OffscreenContext.h"

#include "app/render/Gl.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <cstring>

namespace frontend {
namespace {

bool HasExtension(const char* list, const char* name) {
    if (!list) return false;
    const size_t n = std::strlen(name);
    for (const char* p = list; (p = std::strstr(p, name)); p += n)
        if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0')) return true;
    return false;
}

std::string EglError(const char* what) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%04X", static_cast<unsigned>(eglGetError()));
    return std::string(what) + " failed (EGL error " + code + ")";
}

// The displays to try, best first.
EGLDisplay OpenDisplay(std::string& error) {
    const char* client = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    auto tryInit = [&](EGLDisplay d) {
        if (d == EGL_NO_DISPLAY) return false;
        EGLint major = 0, minor = 0;
        if (eglInitialize(d, &major, &minor)) return true;
        error = EglError("eglInitialize");
        return false;
    };
    if (getPlatformDisplay && HasExtension(client, "EGL_MESA_platform_surfaceless")) {
        EGLDisplay d = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (tryInit(d)) return d;
    }
    auto queryDevices = reinterpret_cast<PFNEGLQUERYDEVICESEXTPROC>(eglGetProcAddress("eglQueryDevicesEXT"));
    if (getPlatformDisplay && queryDevices && HasExtension(client, "EGL_EXT_platform_device")) {
        EGLDeviceEXT devices[8];
        EGLint count = 0;
        if (queryDevices(8, devices, &count))
            for (EGLint i = 0; i < count; ++i) {
                EGLDisplay d = getPlatformDisplay(EGL_PLATFORM_DEVICE_EXT, devices[i], nullptr);
                if (tryInit(d)) return d;
            }
    }
    EGLDisplay d = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    if (tryInit(d)) return d;
    if (error.empty()) error = "no EGL display is available";
    return EGL_NO_DISPLAY;
}

} // namespace

std::unique_ptr<OffscreenContext> OffscreenContext::Create(glm::ivec2 size, std::string& error) {
    std::unique_ptr<OffscreenContext> self(new OffscreenContext());
    self->size_ = size;
    std::string why;
    EGLDisplay display = OpenDisplay(why);
    if (display == EGL_NO_DISPLAY) {
        error = "no offscreen OpenGL context: " + why;
        return nullptr;
    }
    self->display_ = display;
    const bool surfaceless =
        HasExtension(eglQueryString(display, EGL_EXTENSIONS), "EGL_KHR_surfaceless_context");

    struct Attempt {
        EGLenum api;
        EGLint renderable;
        gl::Flavour flavour;
        const char* name;
    };
    const Attempt attempts[] = {
        {EGL_OPENGL_ES_API, EGL_OPENGL_ES3_BIT, gl::Flavour::Es3, "OpenGL ES 3.0"},
        {EGL_OPENGL_API, EGL_OPENGL_BIT, gl::Flavour::Desktop33, "OpenGL 3.3 core"},
    };
    for (const Attempt& a : attempts) {
        if (!eglBindAPI(a.api)) {
            why = std::string(a.name) + ": " + EglError("eglBindAPI");
            continue;
        }
        const EGLint configAttributes[] = {EGL_RENDERABLE_TYPE, a.renderable, EGL_SURFACE_TYPE,
                                           surfaceless ? 0 : EGL_PBUFFER_BIT, EGL_NONE};
        EGLConfig config = nullptr;
        EGLint count = 0;
        if (!eglChooseConfig(display, configAttributes, &config, 1, &count) || count == 0) {
            why = std::string(a.name) + ": no matching EGL configuration";
            continue;
        }
        const EGLint esAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
        const EGLint desktopAttributes[] = {EGL_CONTEXT_MAJOR_VERSION,
                                            3,
                                            EGL_CONTEXT_MINOR_VERSION,
                                            3,
                                            EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                            EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                            EGL_NONE};
        EGLContext context =
            eglCreateContext(display, config, EGL_NO_CONTEXT,
                             a.flavour == gl::Flavour::Es3 ? esAttributes : desktopAttributes);
        if (context == EGL_NO_CONTEXT) {
            why = std::string(a.name) + ": " + EglError("eglCreateContext");
            continue;
        }
        EGLSurface surface = EGL_NO_SURFACE;
        if (!surfaceless) {
            const EGLint pbuffer[] = {EGL_WIDTH, 16, EGL_HEIGHT, 16, EGL_NONE};
            surface = eglCreatePbufferSurface(display, config, pbuffer);
        }
        if (!eglMakeCurrent(display, surface, surface, context)) {
            why = std::string(a.name) + ": " + EglError("eglMakeCurrent");
            if (surface != EGL_NO_SURFACE) eglDestroySurface(display, surface);
            eglDestroyContext(display, context);
            continue;
        }
        self->context_ = context;
        self->surface_ = surface;
        std::string missing;
        if (!gl::Load([](const char* name) { return reinterpret_cast<void*>(eglGetProcAddress(name)); },
                      missing)) {
            error = std::string("no offscreen OpenGL context: ") + a.name + " lacks " + missing;
            return nullptr;
        }
        gl::SetFlavour(a.flavour);
        return self;
    }
    error = "no offscreen OpenGL context: " + why;
    return nullptr;
}

OffscreenContext::~OffscreenContext() {
    if (!display_) return;
    eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (surface_) eglDestroySurface(display_, surface_);
    if (context_) eglDestroyContext(display_, context_);
    // The display stays initialised: terminating it unloads the driver, whose few allocations
    // made at load time then look like leaks to the sanitizers. A later context reuses it.
    eglReleaseThread();
}

} // namespace frontend
