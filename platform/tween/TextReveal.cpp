/*
 * Works out how much of a text to show at a given progress. RevealText() first counts the visible
 * characters, then walks the text again, copying tags and revealed characters and, if asked,
 * putting digits in place of the rest. Both passes use RichTagLength() and CodePointLength(), so
 * they must step through the text alike or the count would not fit the walk.
 */
#include "platform/tween/TextReveal.h"

#include "platform/render/Color.h"

#include <cmath>

namespace platform {
namespace {

// Bytes of the UTF-8 code point that starts with `lead` (1 for stray continuation bytes).
size_t CodePointLength(unsigned char lead) {
    // Tested from the highest range down: 0xE2 fails the first test and passes the second, giving
    // 3 bytes.
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;
}

uint32_t NextRandom(uint32_t& state) {
    // xorshift32: the scramble has its own stream so that text tweens never shift the game's draws.
    state ^= state << 13;
    // The state must not be 0, because shifting and xoring zero gives zero again.
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

size_t VisibleCount(std::string_view text, bool richText) {
    size_t count = 0;
    int bold = 0;
    int color = 0;
    for (size_t i = 0; i < text.size();) {
        if (richText) {
            if (const size_t tag = RichTagLength(text, i, bold, color)) {
                i += tag;
                continue;
            }
        }
        i += CodePointLength(static_cast<unsigned char>(text[i]));
        ++count;
    }
    return count;
}

} // namespace

size_t RichTagLength(std::string_view text, size_t pos, int& boldDepth, int& colorDepth) {
    if (pos >= text.size() || text[pos] != '<') return 0;
    const size_t close = text.find('>', pos);
    if (close == std::string_view::npos) return 0;
    const std::string_view tag = text.substr(pos + 1, close - pos - 1);
    const size_t length = close - pos + 1;
    if (tag == "b") {
        ++boldDepth;
        return length;
    }
    if (tag == "/b" && boldDepth > 0) {
        --boldDepth;
        return length;
    }
    if (tag == "/color" && colorDepth > 0) {
        --colorDepth;
        return length;
    }
    // The prefix guarantees at least 6 characters, so the subtraction cannot wrap. At most 15
    // remain, which leaves room for the closing null.
    if (tag.starts_with("color=") && tag.size() - 6 < 16) {
        char hex[16] = {};
        tag.substr(6).copy(hex, sizeof hex - 1);
        Color ignored;
        if (Color::FromHex(hex, ignored)) {
            ++colorDepth;
            return length;
        }
    }
    return 0;
}

void RevealText(std::string_view target, bool richText, float progress, ScrambleMode scramble,
                uint32_t& random, std::string& out) {
    out.clear();
    if (progress >= 1) {
        out.append(target);
        return;
    }
    const size_t total = VisibleCount(target, richText);
    // Negative progress and NaN both fail the comparison and count as 0.
    const float share = progress > 0 ? progress : 0;
    // Rounds down: half of 5 characters is 2.5, so 2 are revealed.
    const size_t revealed = static_cast<size_t>(std::floor(share * static_cast<float>(total)));
    size_t index = 0;
    int bold = 0;
    int color = 0;
    for (size_t i = 0; i < target.size();) {
        if (richText) {
            if (const size_t tag = RichTagLength(target, i, bold, color)) {
                out.append(target.substr(i, tag));
                i += tag;
                continue;
            }
        }
        const size_t length = CodePointLength(static_cast<unsigned char>(target[i]));
        // Past the revealed share, a character of several bytes becomes one digit, or nothing
        // without Numerals. A code point cut off at the end of the text is copied as far as it
        // goes, since substr stops at the end.
        if (index < revealed)
            out.append(target.substr(i, length));
        else if (scramble == ScrambleMode::Numerals)
            out.push_back(static_cast<char>('0' + NextRandom(random) % 10));
        i += length;
        ++index;
    }
}

} // namespace platform
