// The notice line about saved progress, and in developer mode about refused designer data
// (StoreNotice): a dark pill across the top of the screen, under the money counter, drawn over
// every panel. Build it last on the canvas.
#pragma once

namespace platform {
class GameObject;
}

namespace Project::Scenes {

void BuildNoticeLine(platform::GameObject& canvas);

} // namespace Project::Scenes
