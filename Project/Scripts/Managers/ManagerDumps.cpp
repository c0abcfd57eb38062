/*
 * Builds the JSON sections of a state dump from records and scene objects that other classes own.
 * Register ties each section function to its name and puts the haptic log in place, because
 * requests made before that never reach the log. When a dump runs, a section function fills the
 * object it is handed, and Panel turns one HUD panel into a record for Hud. A panel, label or
 * button that is not set is written as null, so its key stays in the output.
 */
#include "Project/Scripts/Managers/ManagerDumps.h"

#include "Project/Scripts/Managers/HapticLog.h"
#include "Project/Scripts/Managers/SfxManager.h"
#include "Project/Scripts/Managers/UIManager.h"
#include "Publisher/Pallix.h"
#include "platform/core/Scene.h"
#include "platform/debug/StateDump.h"
#include "platform/haptics/Haptics.h"
#include "platform/render/Label.h"
#include "platform/ui/Button.h"

#include <cmath>
#include <vector>

namespace Project::Scripts::Managers::ManagerDumps {

namespace {

void Sounds(nlohmann::json& out) {
    // Starting from an array makes an empty history come out as [] and not as null.
    nlohmann::json played = nlohmann::json::array();
    // The pitch is widened to double before it is rounded to four places: 1.1f times 1e4 rounds to
    // 11000, and dividing in double gives 1.1, whereas a float result would bring the long tail
    // back.
    for (const SfxManager::Played& p : SfxManager::History())
        played.push_back(
            {{"number", p.number},
             {"clip", p.clip},
             {"pitch", std::round(static_cast<double>(p.pitch) * 1e4) / 1e4}, // 1.1, not 1.1000000238
             {"muted", p.muted}});
    out["played"] = std::move(played);
}

void Haptics(nlohmann::json& out) {
    out["enabled"] = platform::Haptics::IsEnabled();
    nlohmann::json played = nlohmann::json::array();
    for (platform::HapticType type : HapticLog::Played())
        played.push_back(platform::HapticTypeName(type));
    out["played"] = std::move(played);
}

void Analytics(nlohmann::json& out) {
    nlohmann::json calls = nlohmann::json::array();
    for (const Pallix::Call& call : Pallix::Calls()) {
        nlohmann::json record = {{"call", call.call}, {"level", call.level}, {"frame", call.frame}};
        if (!call.type.empty()) record["type"] = call.type;
        // Stays null for a call without parameters; an empty array instead means that parameters
        // were given but hold no integer values.
        nlohmann::json params = nullptr;
        if (call.parameters) {
            params = nlohmann::json::array(); // an array keeps the order the values were set in
            for (const auto& [key, value] : call.parameters->IntValues())
                params.push_back({key, value});
        }
        record["params"] = std::move(params);
        calls.push_back(std::move(record));
    }
    out["calls"] = std::move(calls);
}

nlohmann::json Panel(const platform::GameObject* panel) {
    if (!panel) return nullptr;
    nlohmann::json labels = nlohmann::json::array();
    std::vector<platform::Label*> found;
    panel->GetComponentsInChildren(found); // active ones only: what the player can read
    for (const platform::Label* label : found)
        labels.push_back({{"name", label->name()}, {"text", label->text}});
    return {{"name", panel->name()}, {"active", panel->activeInHierarchy()}, {"labels", std::move(labels)}};
}

void Hud(nlohmann::json& out) {
    const UIManager* ui = platform::FindObjectOfType<UIManager>();
    if (!ui) return;
    out["GamePanel"] = Panel(ui->GamePanel.Get());
    out["SucceedPanel"] = Panel(ui->SucceedPanel.Get());
    const platform::Label* money = ui->moneyText.Get();
    // Both arms are wrapped as json to give the conditional one type; null marks an unset label,
    // distinct from an empty text.
    out["money"] = money ? nlohmann::json(money->text) : nlohmann::json(nullptr);
    const platform::Label* reward = ui->prestigeButtonRewardText.Get();
    out["prestigeReward"] = reward ? nlohmann::json(reward->text) : nlohmann::json(nullptr);
    const platform::Button* button = ui->prestigeButton.Get();
    out["prestigeButton"] = button ? nlohmann::json{{"active", button->gameObject().activeInHierarchy()},
                                                    {"interactable", button->interactable}}
                                   : nlohmann::json(nullptr);
}

} // namespace

void Register() {
    HapticLog::Install();
    platform::StateDump::Register("sounds", Sounds);
    platform::StateDump::Register("haptics", Haptics);
    platform::StateDump::Register("analytics", Analytics);
    platform::StateDump::Register("hud", Hud);
}

} // namespace Project::Scripts::Managers::ManagerDumps
