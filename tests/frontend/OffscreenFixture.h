// A GL context with no display and the front end's frame renderer, for tests that look at
// rendered pixels. Works on Mesa's software renderer.
#pragma once

#include "app/render/FrameRenderer.h"
#include "app/render/RgbImage.h"
#include "app/window/OffscreenContext.h"

#include "platform/core/Runtime.h"
#include "platform/input/Input.h"

#include <gtest/gtest.h>

#include <memory>

class OffscreenFixture : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        context_ = frontend::OffscreenContext::Create({64, 64}, error);
        ASSERT_TRUE(context_) << error;
        renderer_ = std::make_unique<frontend::FrameRenderer>();
        ASSERT_TRUE(renderer_->Init(4, error)) << error;
    }
    void TearDown() override {
        renderer_.reset(); // GL objects go before their context
        context_.reset();
        platform::Screen::width = 540;
        platform::Screen::height = 1170;
    }
    // Draws the current scene and draw list at this size and reads the picture back.
    frontend::RgbImage Render(int width, int height) {
        platform::Screen::width = width;
        platform::Screen::height = height;
        std::string error;
        EXPECT_TRUE(renderer_->Render(error)) << error;
        return renderer_->Target().Read();
    }

    platform::Runtime runtime;
    std::unique_ptr<frontend::OffscreenContext> context_;
    std::unique_ptr<frontend::FrameRenderer> renderer_;
};

// Image pixel (from the top) of a platform screen point (from the bottom).
inline glm::ivec2 ImagePixel(glm::vec2 screenPoint, int height) {
    return {static_cast<int>(screenPoint.x), height - 1 - static_cast<int>(screenPoint.y)};
}

inline float Distance(frontend::Rgb a, frontend::Rgb b) {
    const glm::vec3 d(static_cast<float>(a.r) - b.r, static_cast<float>(a.g) - b.g,
                      static_cast<float>(a.b) - b.b);
    return glm::length(d);
}

inline frontend::Rgb ToRgb(const platform::Color& c) {
    auto byte = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    return {byte(c.r), byte(c.g), byte(c.b)};
}
