/*
 * Builds small interfaces through the ui helpers, ticks a Runtime and inspects the draw list that
 * the frame produced. The fixture fixes the screen size before it creates the canvas, so expected
 * pixel values are canvas units times 0.5. Tests read the list only after a tick, since that is
 * what fills it, and each later tick rebuilds it. The last test reads the same kind of interface
 * through the state dump instead of the draw list.
 */
#include "platform/core/Runtime.h"
#include "platform/debug/StateDump.h"
#include "platform/input/Input.h"
#include "platform/render/DrawList.h"
#include "platform/ui/UiBuilder.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// A 768 x 1664 screen with the default 1536-wide reference: half a pixel per canvas unit.
class CanvasDraw : public ::testing::Test {
protected:
    void SetUp() override {
        // The screen size is static and outlives the test, so it is saved here and put back in
        // TearDown. The Runtime member is constructed before SetUp runs, so it already exists when
        // the canvas is created.
        saved_ = {Screen::width, Screen::height};
        Screen::width = 768;
        Screen::height = 1664;
        canvas = &ui::CreateCanvas("Canvas");
    }
    void TearDown() override {
        Screen::width = saved_.x;
        Screen::height = saved_.y;
    }
    const std::vector<UiItem>& Items() const { return DrawList::Frame().ui; }
    // Matches the whole string, tags included, and returns the first hit or null. The pointer
    // leads into the frame's list, so copy the item if it has to survive another tick.
    const UiText* FindText(std::string_view text) const {
        for (const UiItem& i : Items())
            if (i.kind == UiItem::Kind::Text && i.text.text == text) return &i.text;
        return nullptr;
    }

    Runtime runtime;
    GameObject* canvas = nullptr;
    glm::ivec2 saved_;
};

} // namespace

TEST_F(CanvasDraw, ElementsDrawParentsFirstInSiblingOrderWithTheCanvasScale) {
    Image& card =
        ui::CreatePanel(*canvas, "Card", ui::Place::Center({1000, 600}), {.cornerRadius = 40, .shadow = 20});
    ui::CreateLabel(card, "Title", ui::Place::TopBand(120), "<b>Hello</b>", {.fontSize = 80});
    ui::CreateImage(*canvas, "Badge", ui::Place::Center({100, 100}), {0, 1, 0, 1});
    runtime.Tick();

    // The count is asserted, not just expected, because the indexing below would run out of range
    // on a shorter list. The card's title comes before the badge: an element's children are drawn
    // before its next sibling.
    ASSERT_EQ(Items().size(), 3u);
    ASSERT_EQ(Items()[0].kind, UiItem::Kind::Quad);
    const UiQuad& q = Items()[0].quad;
    EXPECT_EQ(q.shape, SpriteShape::RoundedRect);
    // The card is centred at (384, 832) and measures 500 x 300 pixels, so its left edge is at 134
    // and its top at 982. Corner radius, shadow and font size are halved in the same way.
    EXPECT_NEAR(q.min.x, 384 - 250, 1e-3f);
    EXPECT_NEAR(q.max.y, 832 + 150, 1e-3f);
    EXPECT_NEAR(q.cornerRadius, 20, 1e-3f);
    EXPECT_NEAR(q.shadow, 10, 1e-3f);
    ASSERT_EQ(Items()[1].kind, UiItem::Kind::Text);
    EXPECT_EQ(Items()[1].text.text, "<b>Hello</b>");
    EXPECT_NEAR(Items()[1].text.pixelSize, 40, 1e-3f);
    EXPECT_TRUE(Items()[1].text.richText);
    EXPECT_EQ(Items()[2].quad.color, (Color{0, 1, 0, 1}));
}

// Three frames with one panel must leave one item; a list that was never cleared would hold three.
TEST_F(CanvasDraw, TheFrameListIsRebuiltEachFrameNotAppended) {
    ui::CreatePanel(*canvas, "Card", ui::Place::Center({1000, 600}));
    runtime.TickFrames(3);
    EXPECT_EQ(Items().size(), 1u);
}

// Each element is left out for a different reason: an inactive object, which also hides the label
// inside it, a disabled component, a fully clear colour and an empty text.
TEST_F(CanvasDraw, InactiveDisabledAndInvisibleElementsAreLeftOut) {
    Image& hidden = ui::CreatePanel(*canvas, "Hidden", ui::Place::Fill());
    ui::CreateLabel(hidden, "Inside", ui::Place::Fill(), "not shown");
    hidden.gameObject().SetActive(false);
    Image& off = ui::CreatePanel(*canvas, "Off", ui::Place::Fill());
    off.SetEnabled(false);
    ui::CreateImage(*canvas, "Catcher", ui::Place::Fill(), Color::Clear(), nullptr, true);
    ui::CreateLabel(*canvas, "Empty", ui::Place::Fill(), "");
    runtime.Tick();
    EXPECT_TRUE(Items().empty());
}

TEST_F(CanvasDraw, HigherSortingOrderCanvasDrawsLater) {
    GameObject& top = ui::CreateCanvas("Top", {1536, 2048}, 0, 1);
    // The label on the upper canvas is made first, so the expected order can't come from the order
    // in which the labels were created.
    ui::CreateLabel(top, "OnTop", ui::Place::Fill(), "top");
    ui::CreateLabel(*canvas, "Below", ui::Place::Fill(), "below");
    runtime.Tick();
    ASSERT_EQ(Items().size(), 2u);
    EXPECT_EQ(Items()[0].text.text, "below");
    EXPECT_EQ(Items()[1].text.text, "top");
}

// Follows one button through rest, press, release and disabling. Shine is turned off so that the
// button gives exactly three items, and the indices 0 and 1 stay the lip and the face throughout.
TEST_F(CanvasDraw, APressedButtonShrinksAndADisabledOneFades) {
    Button& button =
        ui::CreateButton(*canvas, "Play", ui::Place::Center({400, 160}), "PLAY", {.shine = false});
    runtime.Tick();
    // The lip (the root, darker), then the face, then the label.
    ASSERT_EQ(Items().size(), 3u);
    // These are copies, not references, because the ticks below rebuild the list they come from.
    const UiQuad restLip = Items()[0].quad;
    const UiQuad rest = Items()[1].quad;
    const UiText restText = *FindText("PLAY");
    EXPECT_LT(restLip.color.r + restLip.color.g, rest.color.r + rest.color.g);

    Input::FeedPointerDown({384, 832});
    // The look changes over several frames, so each state gets 20 frames to settle before it is
    // measured.
    runtime.TickFrames(20);
    const UiQuad pressedLip = Items()[0].quad;
    const UiQuad pressed = Items()[1].quad;
    EXPECT_LT(pressed.max.x - pressed.min.x, rest.max.x - rest.min.x);
    EXPECT_LT(pressedLip.max.x - pressedLip.min.x, restLip.max.x - restLip.min.x); // the whole button shrinks
    EXPECT_NEAR((pressed.min.x + pressed.max.x) / 2, (rest.min.x + rest.max.x) / 2, 1e-3f); // in place
    EXPECT_LT(pressed.color.g, rest.color.g);                   // the face darkens
    EXPECT_LT(FindText("PLAY")->pixelSize, restText.pixelSize); // the label shrinks with it
    Input::FeedPointerUp({384, 832});
    runtime.TickFrames(20);
    EXPECT_NEAR(Items()[1].quad.max.x, rest.max.x, 1e-3f); // back to its size
    EXPECT_NEAR(Items()[1].quad.max.y, rest.max.y, 1e-3f);

    button.interactable = false;
    runtime.TickFrames(20);
    const UiQuad disabled = Items()[1].quad;
    // A disabled button loses both opacity and colour: the gap between red and blue must shrink to
    // less than 30 percent of its value at rest.
    EXPECT_LT(disabled.color.a, 0.7f);
    // Grey: the channels of the orange face come close together.
    EXPECT_LT(disabled.color.r - disabled.color.b, (rest.color.r - rest.color.b) * 0.3f);
    EXPECT_LT(FindText("PLAY")->color.a, restText.color.a);
}

TEST_F(CanvasDraw, ScaledElementsDrawScaledAboutTheirPivot) {
    Label& money = ui::CreateLabel(*canvas, "Money", ui::Place::Center({400, 100}), "1250", {.fontSize = 60});
    money.transform().SetLocalScale({1.5f, 1.5f, 1});
    runtime.Tick();
    const UiText* t = FindText("1250");
    ASSERT_NE(t, nullptr);
    // Canvas scale and local scale multiply: the font becomes 60 * 0.5 * 1.5 = 45 pixels, and the
    // box 400 * 0.5 * 1.5 = 300 pixels wide.
    EXPECT_NEAR(t->pixelSize, 60 * 0.5f * 1.5f, 1e-3f);
    EXPECT_NEAR(t->max.x - t->min.x, 400 * 0.5f * 1.5f, 1e-3f);
}

TEST_F(CanvasDraw, StateDumpsListShownPanelsLabelsButtonsAndSliders) {
    Image& card = ui::CreatePanel(*canvas, "Card", ui::Place::Fill());
    ui::CreateLabel(card, "Money", ui::Place::TopBand(100), "1250");
    Button& buy = ui::CreateButton(card, "Buy", ui::Place::Center({300, 120}), "BUY");
    buy.interactable = false;
    ui::CreateSlider(card, "Speed", ui::Place::Center({300, 60}), 0, 2, 1.5f);
    ui::CreatePanel(*canvas, "Hidden", ui::Place::Fill()).gameObject().SetActive(false);
    runtime.Tick();
    const nlohmann::json dump = StateDump::Build()["interface"];
    ASSERT_EQ(dump["canvases"].size(), 1u);
    const nlohmann::json& c = dump["canvases"][0];
    // Only the card may be listed. The hidden panel is left out, and the images that make up the
    // button and the slider don't count as panels.
    EXPECT_EQ(c["panels"], nlohmann::json::array({"Card"}));
    EXPECT_EQ(c["labels"][0], (nlohmann::json{{"object", "Money"}, {"text", "1250"}}));
    // A button's caption is a label of its own, so it follows the money label. The button itself
    // is listed even though it can't be pressed.
    EXPECT_EQ(c["labels"][1]["text"], "BUY");
    EXPECT_EQ(c["buttons"][0], (nlohmann::json{{"object", "Buy"}, {"interactable", false}}));
    EXPECT_EQ(c["sliders"][0]["value"], 1.5f);
}
