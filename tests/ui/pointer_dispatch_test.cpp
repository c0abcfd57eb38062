#include "platform/core/Runtime.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UiBuilder.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace platform;

namespace {

// Writes every pointer event it receives to a shared log, as "<name> <event>".
class PointerProbe : public Behaviour<PointerProbe>,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerExitHandler,
                     public IDragHandler,
                     public IPointerClickHandler {
public:
    std::vector<std::string>* log = nullptr;
    std::vector<glm::vec2> dragDeltas;

    void OnPointerDown(const PointerEventData&) override { Write("down"); }
    void OnPointerUp(const PointerEventData&) override { Write("up"); }
    void OnPointerExit(const PointerEventData&) override { Write("exit"); }
    void OnDrag(const PointerEventData& e) override {
        Write("drag");
        dragDeltas.push_back(e.delta);
    }
    void OnPointerClick(const PointerEventData&) override { Write("click"); }

private:
    void Write(const char* event) { log->push_back(name() + " " + event); }
};

// A 540 x 1170 screen with a canvas at one pixel per unit: a full-screen "Back" panel and a
// "Front" panel over its lower half.
class PointerDispatch : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = {Screen::width, Screen::height};
        Screen::width = 540;
        Screen::height = 1170;
        canvas = &ui::CreateCanvas("Canvas", {540, 1170});
        back = &ui::CreatePanel(*canvas, "Back", ui::Place::Fill());
        front = &ui::CreatePanel(*canvas, "Front", ui::Place::Rows(0, 0.5f));
        backProbe = &Probe(*back);
        frontProbe = &Probe(*front);
        runtime.Tick();
    }
    void TearDown() override {
        Screen::width = saved_.x;
        Screen::height = saved_.y;
    }

    PointerProbe& Probe(Component& on) {
        auto& probe = on.gameObject().AddComponent<PointerProbe>();
        probe.log = &log;
        return probe;
    }
    void Down(glm::vec2 p) {
        Input::FeedPointerDown(p);
        runtime.Tick();
    }
    void Move(glm::vec2 p) {
        Input::FeedPointerMove(p);
        runtime.Tick();
    }
    void Up(glm::vec2 p) {
        Input::FeedPointerUp(p);
        runtime.Tick();
    }

    Runtime runtime;
    std::vector<std::string> log;
    GameObject* canvas = nullptr;
    Image* back = nullptr;
    Image* front = nullptr;
    PointerProbe* backProbe = nullptr;
    PointerProbe* frontProbe = nullptr;
    glm::ivec2 saved_;
};

using Log = std::vector<std::string>;

} // namespace

TEST_F(PointerDispatch, DownDragUpAndClickReachTheTopmostTarget) {
    Down({100, 200});
    Move({110, 230});
    Up({110, 230});
    EXPECT_EQ(log, (Log{"Front down", "Front drag", "Front up", "Front click"}));
    ASSERT_EQ(frontProbe->dragDeltas.size(), 1u);
    EXPECT_EQ(frontProbe->dragDeltas[0], glm::vec2(10, 30));
}

TEST_F(PointerDispatch, DragReportsTheMovementOfEachStep) {
    Down({100, 200});
    Move({120, 200});
    Move({120, 260});
    Move({120, 260}); // no movement, no drag
    Up({120, 260});
    EXPECT_EQ(frontProbe->dragDeltas, (std::vector<glm::vec2>{{20, 0}, {0, 60}}));
}

TEST_F(PointerDispatch, LeavingThePressedElementSendsExitOnceAndNoClick) {
    Down({100, 200});
    Move({100, 900}); // over Back now
    Move({100, 950});
    Up({100, 950});
    EXPECT_EQ(log, (Log{"Front down", "Front drag", "Front exit", "Front drag", "Front up"}));
}

TEST_F(PointerDispatch, ATapWithinOneFrameIsDownUpAndClick) {
    Input::FeedPointerDown({50, 1000});
    Input::FeedPointerUp({50, 1000});
    runtime.Tick();
    EXPECT_EQ(log, (Log{"Back down", "Back up", "Back click"}));
}

TEST_F(PointerDispatch, ATargetThatIsNotARaycastTargetLetsEventsThrough) {
    front->raycastTarget = false;
    Down({100, 200});
    Up({100, 200});
    EXPECT_EQ(log, (Log{"Back down", "Back up", "Back click"}));
}

TEST_F(PointerDispatch, ADisabledImageOrInactiveObjectLetsEventsThrough) {
    front->SetEnabled(false);
    Down({100, 200});
    Up({100, 200});
    front->SetEnabled(true);
    front->gameObject().SetActive(false);
    Down({100, 200});
    Up({100, 200});
    EXPECT_EQ(log, (Log{"Back down", "Back up", "Back click", "Back down", "Back up", "Back click"}));
}

TEST_F(PointerDispatch, TheNearestAncestorWithAHandlerReceivesTheEvent) {
    // An icon on Front without handlers of its own: its events go to Front.
    ui::CreateImage(*front, "Icon", ui::Place::Center({100, 100}), Color::White(), nullptr, true);
    runtime.Tick();
    const glm::vec2 iconCentre{270, 292.5f};
    Down(iconCentre);
    Move(iconCentre + glm::vec2(200, 0)); // off the icon, still over Front: no exit
    Up(iconCentre + glm::vec2(200, 0));
    EXPECT_EQ(log, (Log{"Front down", "Front drag", "Front up", "Front click"}));
}

TEST_F(PointerDispatch, ReleasingOnAnotherElementClicksNeither) {
    Down({100, 900});
    Move({100, 100});
    Up({100, 100});
    EXPECT_EQ(log, (Log{"Back down", "Back drag", "Back exit", "Back up"}));
}

TEST_F(PointerDispatch, PointerOutsideEveryTargetReachesNoOne) {
    back->gameObject().SetActive(false);
    Down({100, 900});
    Up({100, 900});
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(EventSystem::IsPointerOverGameObject());
}

TEST_F(PointerDispatch, HigherSortingOrderCanvasIsOnTop) {
    GameObject& overlay = ui::CreateCanvas("Overlay", {540, 1170}, 0, 5);
    Image& popup = ui::CreatePanel(overlay, "Popup", ui::Place::Center({200, 200}));
    Probe(popup);
    runtime.Tick();
    // Drawing order follows sortingOrder, not creation order.
    canvas->GetComponent<Canvas>()->sortingOrder = 10;
    Down({270, 650});
    Up({270, 650});
    canvas->GetComponent<Canvas>()->sortingOrder = 0;
    Down({270, 650});
    Up({270, 650});
    EXPECT_EQ(log, (Log{"Back down", "Back up", "Back click", "Popup down", "Popup up", "Popup click"}));
}

TEST_F(PointerDispatch, AHandlerDestroyedDuringThePressGetsNothingMore) {
    Down({100, 200});
    Destroy(&front->gameObject());
    Move({100, 250});
    Up({100, 250});
    EXPECT_EQ(log, (Log{"Front down"}));
}
