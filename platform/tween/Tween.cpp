// The public tween interface: handles, sequences and factories over TweenEngine.
#include "platform/tween/Tween.h"

#include "platform/core/Transform.h"
#include "platform/render/Label.h"
#include "platform/render/Renderer.h"
#include "platform/tween/TweenEngine.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace platform {
namespace {

using Node = TweenEngine::Node;

// Runs `change` on the live node of `tween`; stale handles do nothing.
template <class F> Tween& With(Tween& tween, F&& change) {
    // Find() returns null for a handle whose tween is gone, so a chain of setters on it runs
    // through without effect. The change runs before With returns, which is why the callers'
    // lambdas can capture their arguments by reference.
    TweenEngine& engine = TweenEngine::Get();
    if (Node* n = engine.Find(tween)) change(engine, *n, tween.index);
    return tween;
}

// Shared by the factories whose end value is one to four floats. The kind decides what the floats
// mean; no start value is stored here.
Tween Make(TweenKind kind, Object& subject, float duration, std::initializer_list<float> to) {
    TweenEngine& engine = TweenEngine::Get();
    const uint32_t index = engine.Create(kind, duration, &subject);
    Node& n = engine.NodeAt(index);
    // Writes as many components as the caller gave, so a single-axis tween touches just to[0].
    std::copy(to.begin(), to.end(), n.to);
    return engine.Handle(index);
}

} // namespace

// Tween ---------------------------------------------------------------------------------------------

Tween& Tween::SetEase(Ease ease) {
    return With(*this, [&](TweenEngine&, Node& n, uint32_t) { n.ease = ease; });
}

Tween& Tween::SetId(std::string_view id) {
    return With(*this, [&](TweenEngine& e, Node&, uint32_t i) { e.SetStringId(i, id); });
}

Tween& Tween::SetId(const Object* id) {
    return With(*this, [&](TweenEngine& e, Node&, uint32_t i) {
        TweenEngine::Info& info = e.InfoAt(i);
        // Drops an earlier string id, so the tween is not left with both kinds of id. Passing null
        // clears both.
        info.stringKey = 0;
        info.objectKey = id ? id->GetInstanceId() : ObjectId{};
    });
}

Tween& Tween::SetTarget(const Object* target) {
    return With(*this, [&](TweenEngine& e, Node& n, uint32_t i) {
        e.InfoAt(i).target = target ? target->GetInstanceId() : ObjectId{};
        // Watching is switched on together with a real target; a null target empties the id and
        // leaves the flag as it was.
        if (target) n.flags |= TweenEngine::kWatch;
    });
}

Tween& Tween::SetDelay(float seconds) {
    return With(*this, [&](TweenEngine&, Node& n, uint32_t) {
        // Ignored once the tween has started. Negative, infinite and NaN delays become 0.
        if (!(n.flags & TweenEngine::kStarted)) n.delay = std::isfinite(seconds) && seconds > 0 ? seconds : 0;
    });
}

Tween& Tween::SetLoops(int loops, LoopType type) {
    return With(*this, [&](TweenEngine&, Node& n, uint32_t) {
        // Negative counts become -1 and 0 becomes 1: -5 gives -1, 0 gives 1, 3 stays 3.
        n.loops = loops < 0 ? -1 : std::max(1, loops);
        n.loopType = type;
    });
}

// Unlike the delay and the relative flag, this can be changed after the tween has started.
Tween& Tween::SetUpdate(bool independentUpdate) {
    return With(*this, [&](TweenEngine&, Node& n, uint32_t) {
        if (independentUpdate)
            n.flags |= TweenEngine::kIndependent;
        else
            n.flags &= ~TweenEngine::kIndependent;
    });
}

Tween& Tween::SetRelative(bool relative) {
    return With(*this, [&](TweenEngine&, Node& n, uint32_t) {
        if (n.flags & TweenEngine::kStarted) return; // the end value is resolved when it begins
        if (relative)
            n.flags |= TweenEngine::kRelative;
        else
            n.flags &= ~TweenEngine::kRelative;
    });
}

// The five event setters differ just in the event they name; the engine keeps the callback under
// the tween's index.
Tween& Tween::OnStart(Callback callback) {
    return With(*this,
                [&](TweenEngine& e, Node&, uint32_t i) { e.SetEvent(i, TweenEvent::Start, callback); });
}
Tween& Tween::OnUpdate(Callback callback) {
    return With(*this,
                [&](TweenEngine& e, Node&, uint32_t i) { e.SetEvent(i, TweenEvent::Update, callback); });
}
Tween& Tween::OnStepComplete(Callback callback) {
    return With(
        *this, [&](TweenEngine& e, Node&, uint32_t i) { e.SetEvent(i, TweenEvent::StepComplete, callback); });
}
Tween& Tween::OnComplete(Callback callback) {
    return With(*this,
                [&](TweenEngine& e, Node&, uint32_t i) { e.SetEvent(i, TweenEvent::Complete, callback); });
}
Tween& Tween::OnKill(Callback callback) {
    return With(*this, [&](TweenEngine& e, Node&, uint32_t i) { e.SetEvent(i, TweenEvent::Kill, callback); });
}

void Tween::Kill(bool complete) {
    With(*this, [&](TweenEngine& e, Node&, uint32_t i) { e.Kill(i, complete); });
}

void Tween::Complete() {
    // Takes the same path as Kill(true), so a change to how Kill ends a tween applies here too.
    Kill(true);
}

void Tween::Pause() {
    With(*this, [&](TweenEngine& e, Node&, uint32_t i) { e.SetPaused(i, true); });
}

void Tween::Play() {
    With(*this, [&](TweenEngine& e, Node&, uint32_t i) { e.SetPaused(i, false); });
}

bool Tween::IsActive() const {
    return TweenEngine::Get().Find(*this) != nullptr;
}

bool Tween::IsPlaying() const {
    TweenEngine& engine = TweenEngine::Get();
    // The index alone does not show that the handle is still current, so Find() must come first;
    // && skips the query when it fails.
    return engine.Find(*this) && engine.IsPlaying(index);
}

float Tween::Duration(bool includeLoops) const {
    TweenEngine& engine = TweenEngine::Get();
    // A stale handle reports 0, so callers that need to tell it from a tween of no length must ask
    // IsActive().
    return engine.Find(*this) ? engine.Duration(index, includeLoops) : 0;
}

float Tween::Elapsed(bool includeLoops) const {
    TweenEngine& engine = TweenEngine::Get();
    return engine.Find(*this) ? engine.Elapsed(index, includeLoops) : 0;
}

// Sequence ------------------------------------------------------------------------------------------

namespace {

// Common path of Append, Join and Insert. The sequence's handle is checked here, while the element
// is turned into an index by the engine. `at` carries a position for Insert; the other two pass 0.
Sequence& AddTo(Sequence& sequence, const Tween& element, Placement placement, float at) {
    TweenEngine& engine = TweenEngine::Get();
    if (engine.Find(sequence)) engine.Add(sequence.index, engine.IndexOf(element), placement, at);
    return sequence;
}

} // namespace

Sequence& Sequence::Append(Tween t) {
    return AddTo(*this, t, Placement::Append, 0);
}
Sequence& Sequence::Join(Tween t) {
    return AddTo(*this, t, Placement::Join, 0);
}
Sequence& Sequence::Insert(float atPosition, Tween t) {
    return AddTo(*this, t, Placement::Insert, atPosition);
}

// An interval has no tween of its own to pass, so this bypasses AddTo() and repeats its check for
// a stale sequence.
Sequence& Sequence::AppendInterval(float seconds) {
    TweenEngine& engine = TweenEngine::Get();
    if (engine.Find(*this)) engine.AddInterval(index, seconds);
    return *this;
}

Sequence& Sequence::AppendCallback(Callback callback) {
    TweenEngine& engine = TweenEngine::Get();
    if (engine.Find(*this)) engine.AddCallback(index, callback);
    return *this;
}

// Factories -----------------------------------------------------------------------------------------

namespace Tweens {

Tween Move(Transform& target, const glm::vec3& endWorld, float duration) {
    return Make(TweenKind::Move, target, duration, {endWorld.x, endWorld.y, endWorld.z});
}
Tween LocalMove(Transform& target, const glm::vec3& endLocal, float duration) {
    return Make(TweenKind::LocalMove, target, duration, {endLocal.x, endLocal.y, endLocal.z});
}
Tween LocalMoveX(Transform& target, float end, float duration) {
    // The end value goes into to[0] whatever the axis; the kind tells X, Y and Z apart.
    return Make(TweenKind::LocalMoveX, target, duration, {end});
}
Tween LocalMoveY(Transform& target, float end, float duration) {
    return Make(TweenKind::LocalMoveY, target, duration, {end});
}
Tween LocalMoveZ(Transform& target, float end, float duration) {
    return Make(TweenKind::LocalMoveZ, target, duration, {end});
}

namespace {
Tween MakeRotation(TweenKind kind, Transform& target, const glm::vec3& end, float duration, RotateMode mode) {
    Tween t = Make(kind, target, duration, {end.x, end.y, end.z});
    // Set after Make(), which knows nothing of modes. Text() stores its ScrambleMode in this same
    // byte, so the value can be read correctly only together with the kind.
    TweenEngine::Get().NodeAt(t.index).mode = static_cast<uint8_t>(mode);
    return t;
}
} // namespace

Tween Rotate(Transform& target, const glm::vec3& endEulerWorld, float duration, RotateMode mode) {
    return MakeRotation(TweenKind::Rotate, target, endEulerWorld, duration, mode);
}
Tween LocalRotate(Transform& target, const glm::vec3& endEulerLocal, float duration, RotateMode mode) {
    return MakeRotation(TweenKind::LocalRotate, target, endEulerLocal, duration, mode);
}
Tween Scale(Transform& target, const glm::vec3& end, float duration) {
    return Make(TweenKind::Scale, target, duration, {end.x, end.y, end.z});
}
Tween Scale(Transform& target, float uniformEnd, float duration) {
    // Repeats the value for three axes, so both overloads give the engine the same kind and
    // layout: 2 becomes {2, 2, 2}.
    return Make(TweenKind::Scale, target, duration, {uniformEnd, uniformEnd, uniformEnd});
}
Tween PunchScale(Transform& target, const glm::vec3& punch, float duration, int vibrato, float elasticity) {
    // Elasticity travels in the fourth float: a punch of (0.2, 0.2, 0.2) with elasticity 1 is
    // stored as {0.2, 0.2, 0.2, 1}.
    Tween t = Make(TweenKind::Punch, target, duration, {punch.x, punch.y, punch.z, elasticity});
    // Vibrato is a whole number and goes into the integer slots, the first of which holds the
    // start value in ToInt().
    TweenEngine::Get().InfoAt(t.index).ints[0] = vibrato;
    return t;
}

Tween MaterialColor(Renderer& target, const platform::Color& end, float duration) {
    return Make(TweenKind::MaterialColor, target, duration, {end.r, end.g, end.b, end.a});
}
Tween MaterialFade(Renderer& target, float endAlpha, float duration) {
    // Alpha sits in to[0] here but in to[3] for MaterialColor, so code reading the end value must
    // go by the kind.
    return Make(TweenKind::MaterialFade, target, duration, {endAlpha});
}

Tween AnchorPos(RectTransform& target, const glm::vec2& end, float duration) {
    return Make(TweenKind::AnchorPos, target, duration, {end.x, end.y});
}
Tween AnchorPosX(RectTransform& target, float end, float duration) {
    return Make(TweenKind::AnchorPosX, target, duration, {end});
}
Tween AnchorPosY(RectTransform& target, float end, float duration) {
    return Make(TweenKind::AnchorPosY, target, duration, {end});
}
Tween LabelColor(Label& target, const platform::Color& end, float duration) {
    return Make(TweenKind::LabelColor, target, duration, {end.r, end.g, end.b, end.a});
}
Tween Text(Label& target, std::string_view endText, float duration, bool richText, ScrambleMode scramble) {
    TweenEngine& engine = TweenEngine::Get();
    // Make() is not used because the end value is a string, which SetText() hands to the engine
    // separately.
    const uint32_t index = engine.Create(TweenKind::Text, duration, &target);
    Node& n = engine.NodeAt(index);
    n.mode = static_cast<uint8_t>(scramble);
    if (richText) n.flags |= TweenEngine::kRichText;
    engine.SetText(index, endText);
    return engine.Handle(index);
}

Tween ToFloat(float from, float to, float duration, FloatSetter setter) {
    TweenEngine& engine = TweenEngine::Get();
    // There is no subject object; the tween's values go to the setter, and both ends of the range
    // are known from the start.
    const uint32_t index = engine.Create(TweenKind::Float, duration, nullptr);
    Node& n = engine.NodeAt(index);
    n.from[0] = from;
    n.to[0] = to;
    // The flag tells whether a setter was given, so an empty one leaves both the flag and the
    // setter slot untouched.
    if (setter) {
        n.flags |= TweenEngine::kHasSetter;
        engine.SetterAt(index) = setter;
    }
    return engine.Handle(index);
}

Tween ToInt(int from, int to, float duration, IntSetter setter) {
    TweenEngine& engine = TweenEngine::Get();
    const uint32_t index = engine.Create(TweenKind::Int, duration, nullptr);
    TweenEngine::Info& info = engine.InfoAt(index);
    // The ends are kept as integers because a float cannot hold every int: 16777217 would be
    // stored as 16777216.
    info.ints[0] = from;
    info.ints[1] = to;
    // Stored even when empty and without raising kHasSetter, which ToFloat() uses for its own kind
    // of setter.
    engine.ColdAt(index).intSetter = setter;
    return engine.Handle(index);
}

Sequence NewSequence() {
    TweenEngine& engine = TweenEngine::Get();
    // Starts with duration 0 and no subject; content comes later through Append, Join, Insert and
    // the interval and callback calls.
    return Sequence(engine.Handle(engine.Create(TweenKind::Sequence, 0, nullptr)));
}

// Kill, complete, query -------------------------------------------------------------------------------

int Kill(std::string_view id, bool complete) {
    TweenEngine& engine = TweenEngine::Get();
    TweenEngine::Filter filter;
    // When no filter can be made from the id, nothing is killed and the count is 0.
    return engine.MakeFilter(id, filter) ? engine.KillWhere(filter, complete) : 0;
}

// One pointer serves as id or target; the filter made from it stands for both uses.
int Kill(const Object* idOrTarget, bool complete) {
    TweenEngine& engine = TweenEngine::Get();
    TweenEngine::Filter filter;
    return engine.MakeFilter(idOrTarget, filter) ? engine.KillWhere(filter, complete) : 0;
}

int Complete(std::string_view id) {
    // Returns the count from Kill(), so completing by id follows the same matching rules as
    // killing by id.
    return Kill(id, true);
}
int Complete(const Object* idOrTarget) {
    return Kill(idOrTarget, true);
}
int KillAll(bool complete) {
    return TweenEngine::Get().KillAll(complete);
}

bool IsTweening(std::string_view id) {
    TweenEngine& engine = TweenEngine::Get();
    TweenEngine::Filter filter;
    // MakeFilter() must run first because it fills the filter that Any() reads; if it fails, the
    // answer is false.
    return engine.MakeFilter(id, filter) && engine.Any(filter);
}

bool IsTweening(const Object* idOrTarget) {
    TweenEngine& engine = TweenEngine::Get();
    TweenEngine::Filter filter;
    return engine.MakeFilter(idOrTarget, filter) && engine.Any(filter);
}

int TotalActiveTweens() {
    return TweenEngine::Get().TotalActive();
}

void SetCapacity(int tweens, int sequences) {
    TweenEngine::Get().SetCapacity(tweens, sequences);
}

} // namespace Tweens

} // namespace platform
