// Builders for interface trees in code: canvases, panels, labels, buttons, sliders, icons.
//
//   GameObject& canvas = ui::CreateCanvas("Canvas");                      // 1536 x 2048 reference
//   Image& card = ui::CreatePanel(canvas, "Card", ui::Place::Center({1200, 900}));
//   ui::CreateLabel(card, "Title", ui::Place::TopBand(140, 40), "<b>Level 3</b>",
//                   {.fontSize = 84});
//   Button& play = ui::CreateButton(card, "Play", ui::Place::At(ui::Anchor::Bottom, {640, 180}, {0, 60}),
//                                   "PLAY");
//   play.onClick.AddSceneListener([] { ... });
//
// Every builder returns the new element's main component; the object is a child of `parent`
// with a RectTransform placed by `place`. Styles default to Theme::Default().
// Part names inside composite controls: a button's face is "Face" (the root itself without a
// lip), its label "Face/Text" (ButtonLabel) and icon "Face/Icon"; a slider has "Background",
// "Fill Area/Fill", "Handle Slide Area/Handle".
#pragma once

#include "platform/core/GameObject.h"
#include "platform/render/Label.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Place.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Theme.h"

#include <string>

namespace platform::ui {

// The object a new element goes under: a GameObject, its Transform, or any of its components.
struct Parent {
    Transform* transform;
    Parent(Transform& t) : transform(&t) {}
    Parent(GameObject& g) : transform(&g.transform()) {}
    Parent(const Component& c) : transform(&c.transform()) {}
};

struct PanelStyle {
    Color color = Theme::Default().panel;
    float cornerRadius = Theme::Default().cornerRadius;
    float shadow = Theme::Default().shadow;
    float borderWidth = 0;
    Color borderColor = Color::Clear();
    bool raycastTarget = true; // panels catch taps so nothing behind them reacts
};

struct TextStyle {
    float fontSize = Theme::Default().fontSize;
    Color color = Theme::Default().ink;
    TextAlignment alignment = TextAlignment::Center;
    TextVerticalAlignment verticalAlignment = TextVerticalAlignment::Middle;
    bool bold = false;
    float outlineWidth = 0;
    Color outlineColor = Theme::Default().textShadow;
};

struct ButtonStyle {
    Color color = Theme::Default().primary;
    Color textColor = Theme::Default().lightInk;
    float fontSize = Theme::Default().buttonFontSize;
    float cornerRadius = Theme::Default().buttonRadius;
    float shadow = Theme::Default().shadow * 0.7f;
    bool bold = true;
    // A dark rim keeps light text legible on bright faces: wide enough (above 5 % of the font
    // size) to be the text's own background.
    float textOutline = 3.5f;
    IconKind icon = IconKind::None; // drawn left of the text, or alone when the text is empty
    bool shine = true;              // a soft highlight along the top
    bool lip = true;                // a darker edge under the face, as if the button stood up

    // A row of a card that is a button as a whole (an upgrade tile, a settings switch): the
    // card's raised face with ink text, no shine, a softer shadow.
    static ButtonStyle CardRow() {
        const Theme& theme = Theme::Default();
        ButtonStyle style;
        style.color = theme.panelRaised;
        style.textColor = theme.ink;
        style.shine = false;
        style.shadow = theme.shadow * 0.5f;
        return style;
    }
};

struct SliderStyle {
    Color track = Theme::Default().track;
    Color fill = Theme::Default().fill;
    Color handle = Theme::Default().handle;
    float trackHeight = 0.36f; // fraction of the slider's height
    bool wholeNumbers = false;
};

// A screen-space canvas scaled with the screen size (matchWidthOrHeight 0: match the width).
GameObject& CreateCanvas(std::string name, glm::vec2 referenceResolution = {1536, 2048},
                         float matchWidthOrHeight = 0, int sortingOrder = 0);
// An empty element (a group to lay others out in).
RectTransform& CreateRect(Parent parent, std::string name, const Place& place);
// An image with an optional generated sprite (nullptr: a plain rectangle).
Image& CreateImage(Parent parent, std::string name, const Place& place, Color color,
                   SpritePtr sprite = nullptr, bool raycastTarget = false);
// A rounded card with a soft shadow.
Image& CreatePanel(Parent parent, std::string name, const Place& place, const PanelStyle& style = {});
// A rich-text label (<b>, <color=#RRGGBB>).
Label& CreateLabel(Parent parent, std::string name, const Place& place, std::string text,
                   const TextStyle& style = {});
Image& CreateIcon(Parent parent, std::string name, const Place& place, IconKind icon,
                  Color color = Theme::Default().lightInk);
// A rounded button with a label (and an optional icon); bind onClick.
Button& CreateButton(Parent parent, std::string name, const Place& place, std::string text,
                     const ButtonStyle& style = {});
// A horizontal slider with a track, a fill and a round handle.
Slider& CreateSlider(Parent parent, std::string name, const Place& place, float minValue, float maxValue,
                     float value, const SliderStyle& style = {});

// The label of a button made by CreateButton (its child "Text"), or nullptr.
Label* ButtonLabel(const Button& button);

} // namespace platform::ui
