#include "platform/ui/Theme.h"

namespace platform::ui {

Theme& Theme::Default() {
    static Theme theme;
    return theme;
}

} // namespace platform::ui
