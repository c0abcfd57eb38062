#include "Project/Scenes/ManagersScene.h"

#include "Project/Scenes/GamePanelScene.h"
#include "Project/Scenes/PanelHelpers.h"
#include "Project/Scenes/SucceedPanelScene.h"
#include "Project/Scripts/Analytics.h"
#include "Project/Scripts/Managers/FeedbackController.h"
#include "Project/Scripts/Managers/InputManager.h"
#include "Project/Scripts/Managers/ManagerDumps.h"
#include "Project/Scripts/Managers/Options.h"
#include "Project/Scripts/Managers/SfxManager.h"
#include "Project/Scripts/Managers/UIManager.h"
#include "extension-library/Input/CanvasReferenceScaler.h"
#include "extension-library/Input/InputPanel.h"
#include "platform/audio/SoundBank.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/particles/ParticlePresets.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/ui/Sprites.h"
#include "platform/ui/UiBuilder.h"

#include <memory>

namespace Project::Scenes {

namespace {

using namespace Scripts::Managers;

// The synthesized clips, made once per run: a scene reload reuses them.
const platform::SoundBank& Sounds() {
    static const platform::SoundBank bank = platform::SoundBank::LoadDefault();
    return bank;
}

// An inactive template of a short burst; the controller makes its instances on the first frame.
platform::ParticleSystem& MakeBurstTemplate(GameObject& parent, const char* name, bool coins) {
    GameObject& object = GameObject::Create(name);
    object.transform().SetParent(&parent.transform(), false);
    auto& fx = object.AddComponent<platform::ParticleSystem>();
    // Sized for keys about two units across.
    if (coins)
        platform::ParticlePresets::CoinBurst(fx, 2.0f);
    else
        platform::ParticlePresets::MergeBurst(fx, 2.5f);
    object.SetActive(false);
    return fx;
}

GameObject& BuildFeedback() {
    GameObject& object = GameObject::Create("FeedbackController");
    auto& feedback = object.AddComponent<FeedbackController>();
    GameObject& templates = GameObject::Create("EffectTemplates");
    feedback.mergeVFX = MakeBurstTemplate(templates, "MergeVFX", false);
    feedback.onPrestigeButtonPressedVFX = MakeBurstTemplate(templates, "PrestigeVFX", true);
    return object;
}

GameObject& BuildSfx() {
    GameObject& object = GameObject::Create("SfxManager");
    object.AddComponent<platform::AudioSource>();
    auto& sfx = object.AddComponent<SfxManager>();
    const platform::SoundBank& bank = Sounds();
    sfx.itemTapSound = bank.Get("itemTap");
    sfx.wrongTapSound = bank.Get("wrongTap");
    sfx.levelEndSound = bank.Get("levelEnd");
    sfx.onMergeSound = bank.Get("merge");
    sfx.onPrestigeSound = bank.Get("prestige");
    sfx.onCircleChangedSound = bank.Get("ringChanged");
    sfx.onGameStuckSound = bank.Get("stuck");
    sfx.buttonTapSound = bank.Get("buttonTap");
    // The rising jingle that no level end plays: a purchase's own sound.
    sfx.purchaseSound = bank.Get("levelEnd");
    return object;
}

// The look of an upgrade button the player cannot afford: the button's shape, greyed.
platform::SpritePtr CantUpgradeSprite() {
    auto sprite = std::make_shared<platform::Sprite>(
        *platform::Sprites::RoundedRect(ui::Theme::Default().buttonRadius));
    sprite->name = "CantUpgrade";
    // Light enough that the tile's texts keep 4.5:1 on it (its badge greys too).
    sprite->tint = Color{0.85f, 0.84f, 0.89f, 1};
    return sprite;
}

} // namespace

ManagersSceneObjects BuildManagersScene(platform::Scene& /*scene*/) {
    Scripts::Managers::ManagerDumps::Register();
    ManagersSceneObjects out;

    out.feedback = &BuildFeedback();
    out.sfx = &BuildSfx();
    Options& options = GameObject::Create("Options").AddComponent<Options>();
    GameObject::Create("Analytics").AddComponent<Scripts::Analytics>();

    GameObject& canvas = ui::CreateCanvas("Canvas");
    canvas.AddComponent<Extensions::CanvasReferenceScaler>();
    out.canvas = &canvas;

    // First on the canvas, so that every panel and button lies above it.
    platform::Image& catcher =
        ui::CreateImage(canvas, "InputPanel", Place::Fill(), Color::Clear(), nullptr, true);
    catcher.gameObject().AddComponent<Extensions::InputPanel>();
    out.inputPanel = &catcher.gameObject();

    const GamePanelParts game = BuildGamePanel(canvas, options);
    const SucceedPanelParts succeed = BuildSucceedPanel(canvas);
    out.gamePanel = game.panel;
    out.succeedPanel = succeed.panel;
    out.tutorial1 = game.tutorial1;
    out.settingsButton = game.settings;
    out.tutorial2 = succeed.tutorial2;

    GameObject& uiObject = GameObject::Create("UIManager");
    auto& uiManager = uiObject.AddComponent<UIManager>();
    uiManager.GamePanel = game.panel;
    uiManager.SucceedPanel = succeed.panel;
    uiManager.moneyText = game.money;
    uiManager.levelText = game.level;
    uiManager.prestigeButtonRewardText = succeed.rewardText;
    uiManager.prestigeButton = succeed.prestigeButton;
    uiManager.cantUpgradeBackground = CantUpgradeSprite();
    out.uiManager = &uiObject;

    GameObject::Create("InputManager").AddComponent<InputManager>();
    return out;
}

} // namespace Project::Scenes
