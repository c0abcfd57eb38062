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
//     Made before that phase (Awake, Start, Update, a routine), its first update is at elapsed 0
//     in the same frame; made after it (LateUpdate, a tween callback, between frames), its first
//     update is in the next frame, one delta in. Either way it ends d seconds after it was made.
//     A zero-length tween so sets its end value at its first update.
//   - Start values are read when a tween begins (after its delay); value tweens start at `from`.
//   - Default ease when none is set: Ease::OutQuad. A sequence's own timeline is Linear unless set
//     (its elements keep their own eases). A punch follows its own curve; an ease set on it
//     reshapes its time.
//   - Callback order of one tween: OnStart (first update after the delay), OnUpdate (every update,
//     after the value was applied), OnStepComplete (each loop, the last one too), OnComplete,
//     OnKill (always last; also after Kill without completing).
//   - Loops: the delay comes once. Yoyo plays every second loop backwards, so an even count ends
//     at the start value. Incremental adds the change once per loop (a sequence restarts instead).
//   - Sequences: Append starts when everything added so far has ended; Join starts with the most
//     recently appended element (Append, AppendInterval, AppendCallback; an Insert does not count)
//     or at 0; an element's delay and loops are part of its length, endless loops play once.
//     Elements are laid out when the sequence begins, and no element can be added after that.
//     Pause, Play and SetUpdate act on the sequence, not on its elements. Inserted callbacks fire
//     when the sequence passes them going forwards.
//   - A sequence's children are owned by it: killing or completing by id or target reaches them.
//     Killing a sequence kills its elements (their OnKill first); completing it runs everything
//     it passes on the way to its end. A nested tween killed alone leaves the sequence's timing.
//   - Complete jumps to the end as if the remaining time passed in one update (an endless tween
//     ends with its current loop); the callbacks passed on the way run, in order.
//   - A tween whose target (transform, renderer, label, or one given by SetTarget) was destroyed
//     ends silently: no callbacks. Scene unload and a new Runtime drop every tween silently.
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

// clang-format off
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
    Flash, InFlash, OutFlash, InOutFlash, // five flashes between start and end (In: growing, Out: fading)
};
// clang-format on

// Eased progress for t in [0, 1] (clamped); exactly 0 at 0 and 1 at 1. Unset is the default OutQuad.
float Evaluate(Ease ease, float t);

enum class LoopType { Restart, Yoyo, Incremental };

// Fast: shortest way to the target. FastBeyond360: the exact angle difference (a full turn stays a full
// turn).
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
    // Seconds before it begins; only before it has begun.
    Tween& SetDelay(float seconds);
    // loops -1: endless; 0 counts as 1.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    // true: advances by unscaled time (ignores Time::timeScale).
    Tween& SetUpdate(bool independentUpdate);
    // Relative: the end value is an offset from the start value (rotations: Euler degrees added).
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

    // The settings of Tween, returning the sequence so that a chain can go on adding elements.
    Sequence& SetEase(Ease ease) { return Self(Tween::SetEase(ease)); }
    Sequence& SetId(std::string_view id) { return Self(Tween::SetId(id)); }
    Sequence& SetId(const Object* id) { return Self(Tween::SetId(id)); }
    Sequence& SetTarget(const Object* target) { return Self(Tween::SetTarget(target)); }
    Sequence& SetDelay(float seconds) { return Self(Tween::SetDelay(seconds)); }
    Sequence& SetLoops(int loops, LoopType type = LoopType::Restart) {
        return Self(Tween::SetLoops(loops, type));
    }
    Sequence& SetUpdate(bool independentUpdate) { return Self(Tween::SetUpdate(independentUpdate)); }
    Sequence& OnStart(Callback callback) { return Self(Tween::OnStart(callback)); }
    Sequence& OnUpdate(Callback callback) { return Self(Tween::OnUpdate(callback)); }
    Sequence& OnStepComplete(Callback callback) { return Self(Tween::OnStepComplete(callback)); }
    Sequence& OnComplete(Callback callback) { return Self(Tween::OnComplete(callback)); }
    Sequence& OnKill(Callback callback) { return Self(Tween::OnKill(callback)); }

private:
    Sequence& Self(Tween&) { return *this; }
};

namespace Tweens {

// Transforms.
Tween Move(Transform& target, const glm::vec3& endWorld, float duration);
Tween LocalMove(Transform& target, const glm::vec3& endLocal, float duration);
Tween LocalMoveX(Transform& target, float end, float duration);
Tween LocalMoveY(Transform& target, float end, float duration);
Tween LocalMoveZ(Transform& target, float end, float duration);
Tween Rotate(Transform& target, const glm::vec3& endEulerWorld, float duration,
             RotateMode mode = RotateMode::Fast);
Tween LocalRotate(Transform& target, const glm::vec3& endEulerLocal, float duration,
                  RotateMode mode = RotateMode::Fast);
Tween Scale(Transform& target, const glm::vec3& end, float duration);
Tween Scale(Transform& target, float uniformEnd, float duration);
// Shakes the local scale around its start by `punch`, decaying, and ends exactly at the start.
// It reaches start + punch first, then swings `vibrato - 1` more times, alternating sides (the far
// side scaled by `elasticity` in [0, 1]) and shrinking.
Tween PunchScale(Transform& target, const glm::vec3& punch, float duration, int vibrato = 10,
                 float elasticity = 1);

// Materials: the renderer's own material (Renderer::GetMaterial).
Tween MaterialColor(Renderer& target, const platform::Color& end, float duration);
Tween MaterialFade(Renderer& target, float endAlpha, float duration);

// Interface.
Tween AnchorPos(RectTransform& target, const glm::vec2& end, float duration);
Tween AnchorPosX(RectTransform& target, float end, float duration);
Tween AnchorPosY(RectTransform& target, float end, float duration);
Tween LabelColor(Label& target, const platform::Color& end, float duration);
// Reveals `endText` character by character; unrevealed characters show random digits with
// ScrambleMode::Numerals (with None only the revealed part shows). Rich-text tags are kept whole.
// Ends exactly on `endText`.
Tween Text(Label& target, std::string_view endText, float duration, bool richText = true,
           ScrambleMode scramble = ScrambleMode::None);

// Values: the setter receives each new value.
Tween ToFloat(float from, float to, float duration, FloatSetter setter);
Tween ToInt(int from, int to, float duration, IntSetter setter);

Sequence NewSequence();

// Kill (optionally completing) or complete every tween with this id, nested ones included.
// The object forms match a tween whose id or target is the object. Return the number of tweens
// affected (a matching sequence counts once, with everything in it).
int Kill(std::string_view id, bool complete = false);
int Kill(const Object* idOrTarget, bool complete = false);
int Complete(std::string_view id);
int Complete(const Object* idOrTarget);
int KillAll(bool complete = false);
// A tween with this id exists (playing, paused or waiting for its delay; nested ones included).
bool IsTweening(std::string_view id);
bool IsTweening(const Object* idOrTarget);
// Live tweens and sequences, nested ones included.
int TotalActiveTweens();

// Capacity of the pools; growing beyond it allocates (and logs a warning once).
void SetCapacity(int tweens, int sequences);

} // namespace Tweens

} // namespace platform
