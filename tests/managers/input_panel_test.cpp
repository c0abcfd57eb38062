// The input panel: twelve events in their order, positions scaled to 1536 panel units, and the
// image that switches the panel off.
#include "extension-library/Input/InputPanel.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/input/Input.h"
#include "platform/ui/UiBuilder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Extensions::InputPanel;

namespace {

// Each test drives an InputPanel and checks what its events raise. The fixture attaches a
// recording listener to each of the twelve events; a raise appends a label to `order`, and the
// vector or pointer record it carries goes to `positions` or `records`. The fixture tests call the
// panel's callbacks directly with hand-made pointer data and then read those lists. The dispatch
// test builds its own canvas instead and feeds pointer input through the runtime, covering the
// path from input to event. Screen size is static state, so the fixture saves it before a test
// changes it and puts it back afterwards.
class InputPanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedWidth = platform::Screen::width;
        savedHeight = platform::Screen::height;
        platform::GameObject& go = platform::GameObject::Create("InputPanel");
        image = &go.AddComponent<platform::Image>();
        panel = &go.AddComponent<InputPanel>();
        Record(panel->OnDragFullInfo, "drag full");
        Record(panel->OnPointerDownFullInfo, "down full");
        Record(panel->OnPointerUpFullInfo, "up full");
        Record(panel->OnPointerExitFullInfo, "exit full");
        Record(panel->OnDragDelta, "drag delta");
        Record(panel->OnDragPosition, "drag position");
        Record(panel->OnPointDownPosition, "down position");
        Record(panel->OnPointerUpPosition, "up position");
        Record(panel->OnPointerExitPosition, "exit position");
        Record(panel->OnPointerDownEvent, "down");
        Record(panel->OnPointerUpEvent, "up");
        Record(panel->OnPointerExitEvent, "exit");
    }
    void TearDown() override {
        platform::Screen::width = savedWidth;
        platform::Screen::height = savedHeight;
    }
    // The overload is picked by the event's type. The name is captured by value because the
    // parameter is gone once Record returns, long before the event is raised.
    void Record(Extensions::PointerEventDataEvent& e, std::string name) {
        e.AddListener([this, name](const platform::PointerEventData& d) {
            order.push_back(name);
            records.push_back(d.position);
        });
    }
    // Deltas and positions share one list, so a test tells them apart by index: a drag adds two
    // entries, the delta first.
    void Record(Extensions::PositionEvent& e, std::string name) {
        e.AddListener([this, name](glm::vec2 p) {
            order.push_back(name);
            positions.push_back(p);
        });
    }
    void Record(Extensions::EmptyEvent& e, std::string name) {
        e.AddListener([this, name] { order.push_back(name); });
    }

    // Declared first, so it exists before SetUp creates objects and is destroyed after the other
    // members.
    platform::Runtime runtime;
    InputPanel* panel = nullptr;
    platform::Image* image = nullptr;
    std::vector<std::string> order;
    std::vector<glm::vec2> positions;
    std::vector<glm::vec2> records;
    int savedWidth = 0, savedHeight = 0;
};

} // namespace

TEST_F(InputPanelTest, PointerDownOnA768PixelScreenRaisesDoubledPositions) {
    // The factor is 1536 / 768 = 2, so (384, 1000) becomes (768, 2000). The height takes no part:
    // a factor of 1536 / 1662 would turn y into about 924.
    platform::Screen::width = 768;
    platform::Screen::height = 1662;
    platform::PointerEventData data;
    data.position = {384, 1000};
    panel->OnPointerDown(data);

    const std::vector<std::string> expected{"down position", "down", "down full"};
    EXPECT_EQ(order, expected);
    ASSERT_EQ(positions.size(), 1u);
    EXPECT_FLOAT_EQ(positions[0].x, 768);
    EXPECT_FLOAT_EQ(positions[0].y, 2000);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0], glm::vec2(384, 1000)); // the record itself is passed on unchanged
}

TEST_F(InputPanelTest, EachCallbackRaisesItsEventsInOrder) {
    // The width equals the panel units, so the factor is 1; this test looks at the order of the
    // raises alone.
    platform::Screen::width = 1536;
    platform::PointerEventData data;
    data.position = {10, 20};
    data.delta = {3, -4};

    struct Case {
        const char* name;
        void (InputPanel::*call)(const platform::PointerEventData&);
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"drag", &InputPanel::OnDrag, {"drag delta", "drag position", "drag full"}},
        {"down", &InputPanel::OnPointerDown, {"down position", "down", "down full"}},
        {"up", &InputPanel::OnPointerUp, {"up position", "up", "up full"}},
        {"exit", &InputPanel::OnPointerExit, {"exit position", "exit", "exit full"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only `order` is cleared between cases; `positions` and `records` keep growing and are
        // not read here.
        order.clear();
        (panel->*c.call)(data);
        EXPECT_EQ(order, c.expected);
    }
}

TEST_F(InputPanelTest, DragDeltaIsScaledAndTheFactorFollowsTheCurrentWidth) {
    platform::PointerEventData data;
    data.position = {100, 100};
    data.delta = {10, -5};

    // Delta (10, -5) becomes (30, -15) and position (100, 100) becomes (300, 300). A factor kept
    // from this first drag would give the same numbers again for the second.
    platform::Screen::width = 512; // factor 3
    panel->OnDrag(data);
    platform::Screen::width = 3072; // factor 0.5, read again at this raise
    panel->OnDrag(data);

    ASSERT_EQ(positions.size(), 4u);
    EXPECT_EQ(positions[0], glm::vec2(30, -15));
    EXPECT_EQ(positions[1], glm::vec2(300, 300));
    // Entries 2 and 3 belong to the second drag. Exact comparison works because 3 and 0.5 scale
    // these inputs without rounding.
    EXPECT_EQ(positions[2], glm::vec2(5, -2.5f));
    EXPECT_EQ(positions[3], glm::vec2(50, 50));
}

TEST_F(InputPanelTest, DisableSwitchesOffTheImageAndKeepsListeners) {
    panel->Disable();
    EXPECT_FALSE(image->enabled());
    // The one listener is the recorder from SetUp. If Disable dropped it, the panel would be
    // silent after Enable.
    EXPECT_EQ(panel->OnPointerDownFullInfo.ListenerCount(), 1u);
    panel->Enable();
    EXPECT_TRUE(image->enabled());
}

TEST(InputPanelDispatch, TheInterfaceDeliversTapsUntilThePanelIsDisabled) {
    platform::Runtime runtime;
    platform::GameObject& canvas = platform::ui::CreateCanvas("Canvas");
    platform::Image& image = platform::ui::CreateImage(canvas, "InputPanel", platform::ui::Place::Fill(),
                                                       platform::Color::Clear(), nullptr, true);
    InputPanel& panel = image.gameObject().AddComponent<InputPanel>();
    int downs = 0;
    panel.OnPointerDownEvent.AddListener([&] { ++downs; });
    runtime.Tick();

    // The middle of the screen, which the filling image covers. The casts come before the division
    // so that an odd size keeps its half.
    const glm::vec2 point{static_cast<float>(platform::Screen::width) / 2,
                          static_cast<float>(platform::Screen::height) / 2};
    // Press and release are fed in separate ticks, so each gets its own frame and the press has
    // ended before the next tap begins.
    auto tap = [&] {
        platform::Input::FeedPointerDown(point);
        runtime.Tick();
        platform::Input::FeedPointerUp(point);
        runtime.Tick();
    };
    tap();
    EXPECT_EQ(downs, 1);
    panel.Disable();
    tap();
    EXPECT_EQ(downs, 1);
    panel.Enable();
    tap();
    EXPECT_EQ(downs, 2);
}
