// The small pieces every panel builder of the game scene shares, defined once:
//
//   WithAlpha      a colour with another opacity (veils, faint icons)
//   LeftAt         a place pinned to the parent's left edge (the texts of a card row)
//   Face           a button's face, where its own content goes (the lip stays below it)
//   SetButtonText  a button's label text, when it has a label
//   Bind           a tap plays the button sound, then runs the action: every control of the game
//                  sounds the same when pressed
//   BindConfirmed  a destructive button: its taps (with the button sound) arm a
//                  TapAgainToConfirm, and the confirming tap runs the action
// and the platform names the builders write with (ui, Anchor, Place, GameObject, Color, IconKind).
#pragma once

#include "platform/render/Color.h"
#include "platform/render/DrawList.h"
#include "platform/ui/Place.h"

#include <functional>
#include <string>

namespace platform {
class Button;
class GameObject;
} // namespace platform

namespace Project::Scripts::Interface {
class TapAgainToConfirm;
}

namespace Project::Scenes {

namespace ui = platform::ui;
namespace Anchor = platform::ui::Anchor;
using platform::Color;
using platform::GameObject;
using platform::IconKind;
using platform::ui::Place;

inline platform::Color WithAlpha(platform::Color c, float a) {
    c.a = a;
    return c;
}

// A left-pinned element: its pivot on the parent's left edge, moved by `offset`.
inline platform::ui::Place LeftAt(glm::vec2 size, glm::vec2 offset) {
    namespace Anchor = platform::ui::Anchor;
    return {Anchor::Left, Anchor::Left, {0.0f, 0.5f}, offset, size};
}

platform::GameObject& Face(platform::Button& button);

void SetButtonText(platform::Button& button, std::string text);

// A scene listener, kept across run-time listener removal.
void Bind(platform::Button& button, std::function<void()> action);

Scripts::Interface::TapAgainToConfirm& BindConfirmed(platform::Button& button,
                                                     std::function<void()> confirmed);

} // namespace Project::Scenes
