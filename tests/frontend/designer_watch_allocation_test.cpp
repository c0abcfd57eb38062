// The designer data watcher on a frame where nothing changed reaches no heap: scripted runs check
// every frame, and steady play allocates nothing.
#include "app/DesignerDataWatcher.h"
#include "tests/frontend/ChildRun.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

TEST(DesignerDataWatcher, AFrameWithoutAChangeAllocatesNothing) {
    test_support::TempDir dir("keyrings-watch-alloc");
    const std::string assets = dir / "assets";
    ASSERT_EQ(std::system(("cp -r '" KEYRINGS_SOURCE_DIR "/assets' '" + assets + "'").c_str()), 0);
    frontend::DesignerDataWatcher watcher;
    watcher.Start(assets);
    ASSERT_GT(watcher.Files().size(), 3u); // game_manager.json, what it names, feedback and board
    EXPECT_FALSE(watcher.Poll(true));
    const uint64_t allocations = support::AllocationsOf([&] {
        for (int frame = 0; frame < 120; ++frame) {
            EXPECT_FALSE(watcher.Poll(true));  // a scripted run's frame
            EXPECT_FALSE(watcher.Poll(false)); // a window's, checking when due
        }
    });
    EXPECT_EQ(allocations, 0u);
    // The counter does count here: a new path costs an allocation.
    EXPECT_GT(support::AllocationsOf([&] { EXPECT_FALSE((dir / std::string(64, 'x')).empty()); }), 0u);
}
