#include "platform/ui/UiBuilder.h"

#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Sprites.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace platform::ui {

namespace {

GameObject& CreateElement(Parent parent, std::string name, const Place& place) {
    GameObject& object = GameObject::Create(std::move(name), std::make_unique<RectTransform>());
    auto& rt = static_cast<RectTransform&>(object.transform());
    place.ApplyTo(rt);
    rt.SetParent(parent.transform, false);
    return object;
}

// The height a place gives its element when the parent's height is not known yet.
float NominalHeight(const Place& place, float fallback) {
    return place.anchorMin.y == place.anchorMax.y && place.size.y > 0 ? place.size.y : fallback;
}

} // namespace

GameObject& CreateCanvas(std::string name, glm::vec2 referenceResolution, float matchWidthOrHeight,
                         int sortingOrder) {
    GameObject& object = GameObject::Create(std::move(name), std::make_unique<RectTransform>());
    auto& canvas = object.AddComponent<Canvas>();
    canvas.sortingOrder = sortingOrder;
    auto& scaler = object.AddComponent<CanvasScaler>();
    scaler.uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler.referenceResolution = referenceResolution;
    scaler.matchWidthOrHeight = matchWidthOrHeight;
    return object;
}

RectTransform& CreateRect(Parent parent, std::string name, const Place& place) {
    return static_cast<RectTransform&>(CreateElement(parent, std::move(name), place).transform());
}

Image& CreateImage(Parent parent, std::string name, const Place& place, Color color, SpritePtr sprite,
                   bool raycastTarget) {
    auto& image = CreateElement(parent, std::move(name), place).AddComponent<Image>();
    image.color = color;
    image.sprite = sprite ? std::move(sprite) : Sprites::Rect();
    image.raycastTarget = raycastTarget;
    return image;
}

Image& CreatePanel(Parent parent, std::string name, const Place& place, const PanelStyle& style) {
    return CreateImage(
        parent, std::move(name), place, style.color,
        Sprites::RoundedRect(style.cornerRadius, style.shadow, style.borderWidth, style.borderColor),
        style.raycastTarget);
}

Label& CreateLabel(Parent parent, std::string name, const Place& place, std::string text,
                   const TextStyle& style) {
    auto& label = CreateElement(parent, std::move(name), place).AddComponent<Label>();
    label.text = std::move(text);
    label.fontSize = style.fontSize;
    label.color = style.color;
    label.alignment = style.alignment;
    label.verticalAlignment = style.verticalAlignment;
    label.bold = style.bold;
    label.outlineWidth = style.outlineWidth;
    label.outlineColor = style.outlineColor;
    return label;
}

Image& CreateIcon(Parent parent, std::string name, const Place& place, IconKind icon, Color color) {
    return CreateImage(parent, std::move(name), place, color, Sprites::Icon(icon));
}

Button& CreateButton(Parent parent, std::string name, const Place& place, std::string text,
                     const ButtonStyle& style) {
    const float height = NominalHeight(place, 160);
    const float lip = style.lip ? std::round(height * 0.07f) : 0.0f;
    // The root catches the pointer and carries the shadow (and the darker lip under the face).
    const Color lipColor{style.color.r * 0.74f, style.color.g * 0.74f, style.color.b * 0.74f, style.color.a};
    Image& root = CreateImage(parent, std::move(name), place, lip > 0 ? lipColor : style.color,
                              Sprites::RoundedRect(style.cornerRadius, style.shadow), true);
    GameObject& object = root.gameObject();
    Image* face = &root;
    if (lip > 0) {
        face = &CreateImage(object, "Face", Place::Fill(0, 0, lip, 0), style.color,
                            Sprites::RoundedRect(style.cornerRadius));
    }
    auto& button = object.AddComponent<Button>();
    button.targetGraphic = *face;
    GameObject& content = face->gameObject();

    if (style.shine) {
        // A soft highlight along the top, inset so the face's rim stays visible.
        const float inset = std::min(style.cornerRadius * 0.5f, height * 0.14f);
        CreateImage(content, "Shine",
                    {{0.0f, 0.6f}, {1.0f, 1.0f}, {0.5f, 0.5f}, {0.0f, -inset * 0.5f}, {-2 * inset, -inset}},
                    {1, 1, 1, 0.14f}, Sprites::RoundedRect(std::max(0.0f, style.cornerRadius - inset)));
    }
    const float faceHeight = height - lip;
    float textLeft = 24;
    if (style.icon != IconKind::None) {
        const float side = faceHeight * 0.56f;
        const Place iconPlace = text.empty()
                                    ? Place::Center({side, side})
                                    : Place::At(Anchor::Left, {side, side}, {faceHeight * 0.3f, 0.0f});
        CreateIcon(content, "Icon", iconPlace, style.icon, style.textColor);
        if (!text.empty()) textLeft = faceHeight * 0.3f + side + 12;
    }
    if (!text.empty() || style.icon == IconKind::None) {
        TextStyle textStyle{.fontSize = style.fontSize,
                            .color = style.textColor,
                            .bold = style.bold,
                            .outlineWidth = style.textOutline};
        CreateLabel(content, "Text", Place::Fill(textLeft, 24, 8, 8), std::move(text), textStyle);
    }
    return button;
}

Slider& CreateSlider(Parent parent, std::string name, const Place& place, float minValue, float maxValue,
                     float value, const SliderStyle& style) {
    // The root catches the pointer over the whole control; it draws nothing itself.
    Image& hitArea = CreateImage(parent, std::move(name), place, Color::Clear(), nullptr, true);
    GameObject& object = hitArea.gameObject();
    auto& slider = object.AddComponent<Slider>();

    const float height = NominalHeight(place, 80);
    const float trackHeight = height * std::clamp(style.trackHeight, 0.05f, 1.0f);
    const float radius = trackHeight * 0.5f;
    const Place trackPlace{{0.0f, 0.5f}, {1.0f, 0.5f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {0.0f, trackHeight}};
    CreateImage(object, "Background", trackPlace, style.track, Sprites::RoundedRect(radius));

    RectTransform& fillArea =
        CreateRect(object, "Fill Area",
                   {{0.0f, 0.5f}, {1.0f, 0.5f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {-2 * radius, trackHeight}});
    // The fill reaches one radius past its anchors, so its rounded ends meet the track's.
    Image& fill = CreateImage(fillArea, "Fill",
                              {{0.0f, 0.0f}, {0.0f, 1.0f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {2 * radius, 0.0f}},
                              style.fill, Sprites::RoundedRect(radius));

    RectTransform& slideArea = CreateRect(object, "Handle Slide Area", Place::Fill(radius, radius, 0, 0));
    Image& handle = CreateImage(slideArea, "Handle",
                                {{0.0f, 0.0f}, {0.0f, 1.0f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {height, 0.0f}},
                                style.handle, Sprites::Circle(height * 0.14f));
    CreateImage(handle, "Grip", Place::Center({height * 0.34f, height * 0.34f}), style.fill,
                Sprites::Circle());

    slider.fillRect = static_cast<RectTransform&>(fill.transform());
    slider.handleRect = static_cast<RectTransform&>(handle.transform());
    slider.targetGraphic = handle;
    slider.minValue = minValue;
    slider.maxValue = maxValue;
    slider.wholeNumbers = style.wholeNumbers;
    slider.SetValueWithoutNotify(value);
    return slider;
}

Label* ButtonLabel(const Button& button) {
    Transform* text = button.transform().Find("Text");
    if (!text) text = button.transform().Find("Face/Text");
    return text ? text->gameObject().GetComponent<Label>() : nullptr;
}

} // namespace platform::ui
