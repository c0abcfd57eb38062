// Window input reaching the platform: one press or release per frame, in order.
#include "app/window/PointerQueue.h"

#include "platform/core/Runtime.h"
#include "platform/input/Input.h"

#include <gtest/gtest.h>

using frontend::PointerQueue;
using frontend::WindowEvent;
using Kind = WindowEvent::Kind;

TEST(PointerQueue, AQuickClickIsDownForAFrameThenUp) {
    platform::Runtime runtime;
    PointerQueue queue;
    queue.Push({Kind::PointerMove, {5, 5}});
    queue.Push({Kind::PointerDown, {10, 20}});
    queue.Push({Kind::PointerMove, {12, 22}});
    queue.Push({Kind::PointerUp, {12, 22}});
    queue.Push({Kind::Key, {}, 'A'}); // not a pointer event

    queue.FeedFrame();
    EXPECT_TRUE(platform::Input::GetMouseButtonDown(0));
    EXPECT_FALSE(platform::Input::GetMouseButtonUp(0));
    EXPECT_EQ(glm::vec2(platform::Input::mousePosition()), glm::vec2(12, 22));
    runtime.Tick();

    queue.FeedFrame();
    EXPECT_FALSE(platform::Input::GetMouseButtonDown(0));
    EXPECT_TRUE(platform::Input::GetMouseButtonUp(0));
    EXPECT_TRUE(queue.Empty());
    runtime.Tick();

    queue.FeedFrame();
    EXPECT_FALSE(platform::Input::GetMouseButtonUp(0));
}
