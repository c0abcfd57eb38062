// PixelRect: pixels of a frame, as GL counts them: from the lower left corner.
#pragma once

namespace frontend {

struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
};

} // namespace frontend
