// StoreNotice: one small line on the interface about the player's saved progress: that it cannot
// be saved (a full disk, a read-only or newer store, storage refused, the game open elsewhere), or
// that a damaged store was moved aside and where. It shows PlayerPrefs::Notice() while that is not
// empty, over every panel, and never catches a tap.
//
// In developer mode the same line tells the designer that changed data was refused
// (SetDesignerNotice): that notice takes precedence over the store's while it stands, across scene
// reloads, until it is cleared (a later reload that succeeds).
//
// The text is wrapped at word (or path) boundaries into at most kMaxLines lines of kLineChars
// characters, and the pill grows to fit them.
#pragma once

#include "platform/core/Component.h"

#include <string>
#include <string_view>

namespace platform {
class Label;
class RectTransform;
} // namespace platform

namespace Project::Scripts::Managers {

class StoreNotice : public platform::Behaviour<StoreNotice> {
public:
    static constexpr size_t kLineChars = 56;
    static constexpr int kMaxLines = 3;

    platform::Ref<platform::GameObject> pill; // shown while there is a notice
    platform::Ref<platform::Label> text;      // the notice, wrapped
    float lineHeight = 46;                    // canvas units a line adds to the pill
    float padding = 12;                       // canvas units above and below the text

    void LateUpdate() override;

    // `notice` broken into lines of at most `lineChars` characters (longer words are cut), at most
    // `maxLines` of them (the last one ends in "..." when text is left over).
    static std::string Wrap(std::string_view notice, size_t lineChars, int maxLines);
    // `head` + `body` + `tail`, with `body` shortened (ending in "...", never inside a UTF-8
    // character) as far as needed for Wrap to show the whole text: the head and the tail always
    // show, as long as they fit by themselves.
    static std::string Fit(std::string_view head, std::string_view body, std::string_view tail,
                           size_t lineChars = kLineChars, int maxLines = kMaxLines);

    // The designer's notice, shown instead of the store's while not empty; empty clears it.
    static void SetDesignerNotice(std::string notice);
    static const std::string& DesignerNotice();

private:
    std::string shown_; // the notice the pill shows now (unwrapped)
};

} // namespace Project::Scripts::Managers
