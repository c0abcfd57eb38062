// The text of a text tween at a point of its progress.
#pragma once

#include "platform/tween/Tween.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// Writes into `out` the first `progress` share of the visible characters of `target` (UTF-8 code
// points), then, with ScrambleMode::Numerals, a random digit for each character not yet revealed.
// With `richText`, the tags the label understands (<b>, </b>, <color=#RRGGBB[AA]>, </color>) are
// copied whole wherever they stand and are not counted as characters, so the markup stays balanced.
// `random` is the state of the scramble's own generator (never 0). `out` keeps its capacity.
void RevealText(std::string_view target, bool richText, float progress, ScrambleMode scramble,
                uint32_t& random, std::string& out);

// Length in bytes of the rich-text tag at `pos` of `text`, or 0 when no tag the label understands
// starts there. `boldDepth` and `colorDepth` track open tags, as the label does ("</b>" closes only
// an open <b>); they are updated when a tag is found.
size_t RichTagLength(std::string_view text, size_t pos, int& boldDepth, int& colorDepth);

} // namespace platform
