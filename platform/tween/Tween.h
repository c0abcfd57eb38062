// The tween engine: values animated over time, sequences of tweens, ids, eases and loops.
//
//   Tween                 handle to a running tween or sequence (stale handles do nothing)
//   Sequence              a tween made of tweens: Append, Join, Insert, AppendInterval, AppendCallback
//   Tweens::Move ...      factories for transforms, materials, rect transforms, labels, values
//   Tweens::Kill ...      kill or complete by id or target; IsTweening(id); capacity
//
// Semantics:
//   - A tween starts on the frame it is created (after its delay) and advances in the Tweens phase
//     of the frame by Time::deltaTime, or by Time::unscaledDeltaTime with SetUpdate(true).
//   - Default ease when none is set: Ease::OutQuad.
//   - Callback order of one tween: OnStart (first update after the delay), OnUpdate (every update,
//     after the value was applied), OnStepComplete (each loop), OnComplete, OnKill (always last).
//   - A sequence's children are owned by it: killing or completing by id or target reaches them.
//   - A tween whose target (transform, renderer, label...) was destroyed ends silently: no callbacks.
//   - Kill or complete from inside any callback is safe.
//   - Within capacity (SetCapacity) and after warm-up, no heap allocation happens.
#pragma once

#include "platform/core/InplaceFunction.h"
#include "platform/core/Object.h"
#include "platform/render/Color.h"

#include <cstdint>
#include <glm/glm.hpp>
#include <string>
#include <string_view>

namespace platform {

class Transform;
class Renderer;
class RectTransform;
class Label;

enum class Ease {
    Unset, Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InElastic, OutElastic, InOutElastic,
    InBack, OutBack, InOutBack,
    InBounce, OutBounce, InOutBounce,
    Flash, InFlash, OutFlash, InOutFlash,
};

// Eased progress for t in [0, 1].
float Evaluate(Ease ease, float t);

enum class LoopType { Restart, Yoyo, Incremental };

// Fast: shortest way to the target. FastBeyond360: the exact angle difference (a full turn stays a full turn).
enum class RotateMode { Fast, FastBeyond360 };

enum class ScrambleMode { None, Numerals };

using FloatSetter = InplaceFunction<void(float)>;
using IntSetter = InplaceFunction<void(int)>;

class Tween {
public:
    Tween() = default;

    Tween& SetEase(Ease ease);
    Tween& SetId(std::string_view id);
    Tween& SetId(const Object* id);
    Tween& SetTarget(const Object* target);
    Tween& SetDelay(float seconds);
    // loops -1: endless.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    // true: advances by unscaled time (ignores Time::timeScale).
    Tween& SetUpdate(bool independentUpdate);
    // Relative: the end value is an offset from the start value.
    Tween& SetRelative(bool relative = true);
    Tween& OnStart(Callback callback);
    Tween& OnUpdate(Callback callback);
    Tween& OnStepComplete(Callback callback);
    Tween& OnComplete(Callback callback);
    Tween& OnKill(Callback callback);

    void Kill(bool complete = false);
    void Complete();
    void Pause();
    void Play();
    bool IsActive() const;
    bool IsPlaying() const;
    // Length of one loop (without delay), or of all loops.
    float Duration(bool includeLoops = true) const;
    float Elapsed(bool includeLoops = true) const;

    uint32_t index = 0;
    uint32_t generation = 0;
};

class Sequence : public Tween {
public:
    Sequence() = default;
    explicit Sequence(Tween t) : Tween(t) {}
    // Starts when everything added so far has ended.
    Sequence& Append(Tween t);
    // Starts together with the most recently appended element (at the start if none was appended).
    Sequence& Join(Tween t);
    Sequence& Insert(float atPosition, Tween t);
    Sequence& AppendInterval(float seconds);
    Sequence& AppendCallback(Callback callback);
};

namespace Tweens {

// Transforms.
Tween Move(Transform& target, const glm::vec3& endWorld, float duration);
Tween LocalMove(Transform& target, const glm::vec3& endLocal, float duration);
Tween LocalMoveX(Transform& target, float end, float duration);
Tween LocalMoveY(Transform& target, float end, float duration);
Tween LocalMoveZ(Transform& target, float end, float duration);
Tween Rotate(Transform& target, const glm::vec3& endEulerWorld, float duration, RotateMode mode = RotateMode::Fast);
Tween LocalRotate(Transform& target, const glm::vec3& endEulerLocal, float duration,
                  RotateMode mode = RotateMode::Fast);
Tween Scale(Transform& target, const glm::vec3& end, float duration);
Tween Scale(Transform& target, float uniformEnd, float duration);
// Shakes the local scale around its start by `punch`, decaying, and ends exactly at the start.
Tween PunchScale(Transform& target, const glm::vec3& punch, float duration, int vibrato = 10, float elasticity = 1);

// Materials: the renderer's own material (Renderer::GetMaterial).
Tween MaterialColor(Renderer& target, const platform::Color& end, float duration);
Tween MaterialFade(Renderer& target, float endAlpha, float duration);

// Interface.
Tween AnchorPos(RectTransform& target, const glm::vec2& end, float duration);
Tween AnchorPosX(RectTransform& target, float end, float duration);
Tween AnchorPosY(RectTransform& target, float end, float duration);
Tween LabelColor(Label& target, const platform::Color& end, float duration);
// Reveals `endText` character by character; unrevealed characters show random digits with
// ScrambleMode::Numerals. Rich-text tags are kept whole. Ends exactly on `endText`.
Tween Text(Label& target, std::string_view endText, float duration, bool richText = true,
           ScrambleMode scramble = ScrambleMode::None);

// Values: the setter receives each new value.
Tween ToFloat(float from, float to, float duration, FloatSetter setter);
Tween ToInt(int from, int to, float duration, IntSetter setter);

Sequence NewSequence();

// Kill (optionally completing) or complete every tween with this id, nested ones included.
// Return the number of tweens affected.
int Kill(std::string_view id, bool complete = false);
int Kill(const Object* idOrTarget, bool complete = false);
int Complete(std::string_view id);
int Complete(const Object* idOrTarget);
int KillAll(bool complete = false);
// A tween with this id exists (playing or paused).
bool IsTweening(std::string_view id);
bool IsTweening(const Object* idOrTarget);
int TotalActiveTweens();

// Capacity of the pools; growing beyond it allocates (and logs a warning once).
void SetCapacity(int tweens, int sequences);

} // namespace Tweens

} // namespace platform
