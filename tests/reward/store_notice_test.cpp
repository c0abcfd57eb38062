// The notice line about saved progress, in the real game scene: it shows the store's notice over
// every panel while there is one, goes when it clears, and wraps long notices to fit.
#include "tests/reward/RewardSceneFixture.h"
#include "tests/support/TextFiles.h"

#include "Project/Scripts/Managers/StoreNotice.h"
#include "platform/core/Scene.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/Label.h"

#include <sstream>
#include <string>
#include <vector>

namespace reward_test {
namespace {

using platform::PlayerPrefs;
using Project::Scripts::Managers::StoreNotice;

class StoreNoticeTest : public RewardSceneTest {
protected:
    StoreNotice& Notice() { return *platform::FindObjectOfType<StoreNotice>(); }
    platform::GameObject* Pill() { return Notice().pill.Get(); }
    std::string Shown() { return Notice().text->text; }
};

TEST_F(StoreNoticeTest, TheStoresNoticeShowsOverThePanelsUntilItClears) {
    Load();
    ASSERT_NE(Pill(), nullptr);
    EXPECT_FALSE(Pill()->activeSelf()); // all is well: nothing shown

    PlayerPrefs::Store().SetOpeningNote("Progress will not be saved: the disk is full");
    Tick();
    EXPECT_TRUE(Pill()->activeInHierarchy());
    EXPECT_EQ(Shown(), "Progress will not be saved: the disk is full");
    // Over the upgrade panel too: it is the canvas's last child.
    OpenPanel();
    EXPECT_TRUE(Pill()->activeInHierarchy());
    const auto& siblings = Pill()->transform().GetParent()->Children();
    EXPECT_EQ(&siblings.back()->gameObject(), Pill());

    PlayerPrefs::Store().SetOpeningNote("");
    Tick();
    EXPECT_FALSE(Pill()->activeSelf());
}

TEST_F(StoreNoticeTest, LongNoticesWrapAtBlanksOrSlashesIntoAFewLines) {
    const std::string path = "A damaged save was moved to /home/player/.local/share/keyrings/"
                             "preferences.db.corrupt-20261225-130817; starting afresh";
    const struct {
        std::string notice;
        std::vector<std::string> lines;
    } cases[] = {
        {"Short", {"Short"}},
        {"", {}},
        {path,
         {"A damaged save was moved to /home/player/.local/share/",
          "keyrings/preferences.db.corrupt-20261225-130817;", "starting afresh"}},
        // A word longer than a line is cut; what does not fit in three lines ends in "...".
        {std::string(200, 'x'), {std::string(56, 'x'), std::string(56, 'x'), std::string(53, 'x') + "..."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.notice);
        const std::vector<std::string> lines =
            test_support::Lines(StoreNotice::Wrap(c.notice, StoreNotice::kLineChars, StoreNotice::kMaxLines));
        EXPECT_EQ(lines, c.lines);
        for (const std::string& line : lines)
            EXPECT_LE(line.size(), StoreNotice::kLineChars);
    }
}

} // namespace
} // namespace reward_test
