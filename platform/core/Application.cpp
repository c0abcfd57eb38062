#include "platform/core/Application.h"

#include <cstdlib>

namespace platform {

std::string Application::DefaultDataPath() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/keyrings";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/keyrings";
    return "keyrings-data";
}

} // namespace platform
