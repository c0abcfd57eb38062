// SdlLibrary: the SDL2 functions the program calls, looked up in libSDL2 when a window or a game
// controller is first wanted.
//
// Linking SDL2 would load it, and the display, sound and codec libraries it depends on, at every
// start: several milliseconds that headless and offscreen runs, which never touch SDL, would pay
// as well. The header gives SDL's types and constants; calls go through Sdl():
//
//   if (const platform::SdlLibrary* sdl = platform::Sdl(error)) sdl->InitSubSystem(SDL_INIT_VIDEO);
#pragma once

#include <SDL.h>
#include <string>

namespace platform {

#define KEYRINGS_SDL_FUNCTIONS(X)                                                                            \
    X(CreateWindow)                                                                                          \
    X(DestroyWindow)                                                                                         \
    X(GameControllerClose)                                                                                   \
    X(GameControllerGetAttached)                                                                             \
    X(GameControllerGetJoystick)                                                                             \
    X(GameControllerOpen)                                                                                    \
    X(GameControllerRumble)                                                                                  \
    X(GameControllerUpdate)                                                                                  \
    X(GetCurrentVideoDriver)                                                                                 \
    X(GetDisplayDPI)                                                                                         \
    X(GetError)                                                                                              \
    X(GetWindowDisplayIndex)                                                                                 \
    X(GetWindowID)                                                                                           \
    X(GetWindowSize)                                                                                         \
    X(GL_CreateContext)                                                                                      \
    X(GL_DeleteContext)                                                                                      \
    X(GL_GetDrawableSize)                                                                                    \
    X(GL_GetProcAddress)                                                                                     \
    X(GL_ResetAttributes)                                                                                    \
    X(GL_SetAttribute)                                                                                       \
    X(GL_SetSwapInterval)                                                                                    \
    X(GL_SwapWindow)                                                                                         \
    X(InitSubSystem)                                                                                         \
    X(IsGameController)                                                                                      \
    X(JoystickGetDeviceInstanceID)                                                                           \
    X(JoystickInstanceID)                                                                                    \
    X(NumJoysticks)                                                                                          \
    X(PollEvent)                                                                                             \
    X(QuitSubSystem)                                                                                         \
    X(SetHint)

// SDL_<name> as the member <name>, with SDL's own signature.
struct SdlLibrary {
#define KEYRINGS_SDL_MEMBER(name) decltype(&::SDL_##name) name = nullptr;
    KEYRINGS_SDL_FUNCTIONS(KEYRINGS_SDL_MEMBER)
#undef KEYRINGS_SDL_MEMBER
};

// Loads libSDL2 on the first call and keeps it loaded; nullptr, with the reason in `error`, when
// it or one of the functions is missing.
const SdlLibrary* Sdl(std::string& error);

} // namespace platform
