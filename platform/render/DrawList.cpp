#include "platform/render/DrawList.h"

namespace platform {

DrawList& DrawList::Frame() {
    static DrawList list;
    return list;
}

} // namespace platform
