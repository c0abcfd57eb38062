// The tutorial hand of the game scene (Hand, with PointAtFrontKey): on the in-play panel, its
// fingertip beside the front key of the last column, shown only through the first-play level.
// Its picture presses with the finger but stays where it was placed.
#pragma once

namespace platform {
class GameObject;
}

namespace Project::Scenes {

struct SceneRefs;

// `gamePanel` holds it; `canvas` is the root canvas the hand converts its positions with.
platform::GameObject& BuildTutorialHand(platform::GameObject& gamePanel, platform::GameObject& canvas,
                                        const SceneRefs& refs);

} // namespace Project::Scenes
