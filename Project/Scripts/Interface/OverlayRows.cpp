/*
 * Registers rows of live values with the GUIDebugger on the same object, and does nothing when
 * there is none. Each row is handed over as a function, so its value is read when the function is
 * called and not at registration. The rows about the game look up the manager on every call and
 * show a dash or 0 without one, so none holds a pointer that a scene load could leave stale.
 */
#include "Project/Scripts/Interface/OverlayRows.h"

#include "Project/Scripts/Managers/GameManager.h"
#include "extension-library/GUIDebugger/GUIDebugger.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/tween/Tween.h"

namespace Project::Scripts::Interface {

namespace {

using Scripts::Managers::GameManager;

// The scene's game manager, never a new one: a row must not change the scene it shows.
const GameManager* Game() {
    return platform::FindObjectOfType<GameManager>();
}

} // namespace

void OverlayRows::Start() {
    auto* overlay = gameObject().GetComponent<Extensions::GUIDebugger>();
    if (!overlay) return;
    int index = 0;
    overlay->AddString(
        "State", [] { return std::string(Game() ? GameManager::GameStateName(Game()->gameState) : "-"); },
        index);
    overlay->AddInt(
        "Money", [] { return Game() ? Game()->currency : 0; }, index);
    overlay->AddString(
        "Spawn band",
        [] {
            const GameManager* g = Game();
            // A minimum of 1 and a maximum of 4 read "1 - 4"; a lone dash means there is no game
            // manager.
            return g ? std::to_string(g->defaultMinItemLevel) + " - " + std::to_string(g->defaultMaxItemLevel)
                     : std::string("-");
        },
        index);
    overlay->AddInt(
        "Best merge", [] { return Game() ? Game()->reachedMaxValueAtCurrentLevel : 0; }, index);
    overlay->AddInt(
        "Tweens", [] { return platform::Tweens::TotalActiveTweens(); }, index);
    overlay->AddFloat(
        "Time scale", [] { return platform::Time::timeScale; }, index);
    overlay->AddVector2(
        "Pointer",
        [] {
            const glm::vec3 p = platform::Input::mousePosition();
            return glm::vec2(p.x, p.y);
        },
        index);
}

} // namespace Project::Scripts::Interface
