// The tween engine's body, in the order of its sections (each opens with a "// Name ---" rule):
//
//   Ids            interned string ids (an open-addressing table that never shrinks)
//   Pool           the engine for the current runtime, chunked node storage, allocation, sweep
//   Configuration  callbacks, texts, ids and sequence elements set by the Tween builders
//   Filters        kill, complete and query by id or target
//   Frame update   the FramePhase::Tweens hook: every top-level node by the frame delta
//   Timelines      loops, spans and the mapping of a sequence's time onto its elements
//   Values         start values captured at the begin, eased values applied to their subjects
//   Endings        events, kill and complete

#include "platform/tween/TweenEngine.h"

#include "platform/core/Log.h"
#include "platform/core/MathConventions.h"
#include "platform/core/Runtime.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/Label.h"
#include "platform/render/Renderer.h"
#include "platform/tween/TextReveal.h"
#include "platform/tween/TweenCurves.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <string>

namespace platform {
namespace {

// Advances pooled nodes once per frame and writes their eased values to transforms, materials,
// labels or setters. The phase hook calls Update, which moves the clock of each top-level node and
// hands it to Render; a sequence maps its time onto its elements, which go through Render again,
// and a plain tween runs Capture once and Apply on each step. End makes a node dead and its
// handles stale at once, but nodes listed in active_ are reclaimed by Sweep, which waits until no
// Busy scope is open. Callbacks can therefore end or create tweens while a pass is still walking
// the nodes.
constexpr uint32_t kEventFlags = TweenEngine::kOnStart | TweenEngine::kOnUpdate |
                                 TweenEngine::kOnStepComplete | TweenEngine::kOnComplete |
                                 TweenEngine::kOnKill;
// A plain running value tween: the update needs nothing but its setter.
constexpr uint32_t kFastMask = TweenEngine::kLive | TweenEngine::kNested | TweenEngine::kPaused |
                               TweenEngine::kStarted | TweenEngine::kWatch | TweenEngine::kHasSetter |
                               kEventFlags;
// The masked flags must equal these bits exactly, so a nested, paused or watched tween, or one
// with any callback, fails the test and takes the full Render path. A new flag that changes how a
// tween updates belongs in kFastMask too.
constexpr uint32_t kFastBits = TweenEngine::kLive | TweenEngine::kStarted | TweenEngine::kHasSetter;

// Needs the five event flags to be consecutive bits in the order of TweenEvent: SetEvent sets them
// through this shift, while the render code tests them by name.
constexpr uint32_t EventFlag(TweenEvent event) {
    return TweenEngine::kOnStart << static_cast<uint32_t>(event);
}

glm::vec3 Vec3(const float* v) {
    return {v[0], v[1], v[2]};
}
void Store(float* out, const glm::vec3& v) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}
// glm's constructor takes w first, but the array holds x, y, z, w as written by the matching
// Store.
glm::quat Quat(const float* v) {
    return glm::quat(v[3], v[0], v[1], v[2]);
}
void Store(float* out, const glm::quat& q) {
    out[0] = q.x;
    out[1] = q.y;
    out[2] = q.z;
    out[3] = q.w;
}
void Store(float* out, const Color& c) {
    out[0] = c.r;
    out[1] = c.g;
    out[2] = c.b;
    out[3] = c.a;
}
// Exact at both ends, so finished tweens land exactly on their values.
float Mix(float a, float b, float t) {
    // t is not clamped, since incremental loops and overshooting eases go past the ends: from 10
    // to 15 at t = 2 gives -10 + 30 = 20.
    return a * (1 - t) + b * t;
}
glm::vec3 Mix(const glm::vec3& a, const glm::vec3& b, float t) {
    return a * (1 - t) + b * t;
}
Color MixColor(const float* a, const float* b, float t) {
    return {Mix(a[0], b[0], t), Mix(a[1], b[1], t), Mix(a[2], b[2], t), Mix(a[3], b[3], t)};
}
int AxisOf(TweenKind kind) {
    switch (kind) {
    case TweenKind::LocalMoveY:
    case TweenKind::AnchorPosY:
        return 1;
    case TweenKind::LocalMoveZ:
        return 2;
    default:
        return 0;
    }
}
bool IsSequenceElement(TweenKind kind) {
    return kind == TweenKind::Interval || kind == TweenKind::Call;
}

// Evaluate() with the common eases inlined, for the update of plain value tweens (t in [0, 1)).
inline float QuickEase(Ease ease, float t) {
    switch (ease) {
    case Ease::Unset:
    case Ease::OutQuad:
        // Must agree with Evaluate, which also treats Unset as OutQuad (0.75 at t = 0.5). If the
        // default changed in one place only, a tween would jump between the fast path and Render.
        return 1 - (1 - t) * (1 - t);
    case Ease::Linear:
        return t;
    default:
        return Evaluate(ease, t);
    }
}

void TweensPhaseHook(void* engine) {
    static_cast<TweenEngine*>(engine)->Update();
}
void SceneUnloadHook(void* engine) {
    static_cast<TweenEngine*>(engine)->DropAll();
}

} // namespace

// Ids --------------------------------------------------------------------------------------------

uint32_t TweenEngine::IdTable::Hash(std::string_view id) {
    // 32-bit FNV-1a. The cast to unsigned char keeps bytes above 127 from being sign-extended, so
    // the hash does not depend on whether char is signed.
    uint32_t h = 2166136261u;
    for (const char c : id)
        h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    return h;
}

uint32_t TweenEngine::IdTable::Find(std::string_view id) const {
    // Slots hold the position in names_ plus one, and 0 marks a free slot. Probing ends because
    // Intern keeps at least half of the slots free, and the mask works as a modulo because the
    // slot count is a power of two.
    if (slots_.empty()) return 0;
    const size_t mask = slots_.size() - 1;
    for (size_t i = Hash(id) & mask;; i = (i + 1) & mask) {
        const uint32_t slot = slots_[i];
        if (slot == 0) return 0;
        if (names_[slot - 1] == id) return slot;
    }
}

uint32_t TweenEngine::IdTable::Intern(std::string_view id) {
    if (const uint32_t found = Find(id)) return found;
    // Keeps the table at most half full: 128 slots take 64 names, and the 65th doubles them to
    // 256. This has to come before the mask is read below, since it changes the slot count.
    if ((names_.size() + 1) * 2 > slots_.size()) Rehash(std::max<size_t>(128, slots_.size() * 2));
    names_.emplace_back(id);
    // Taken after the name was added, so the first key is 1 and 0 stays free to mean "no id".
    // Names are never removed or moved to another position, so a key stored in a node survives
    // every rehash.
    const uint32_t key = static_cast<uint32_t>(names_.size());
    const size_t mask = slots_.size() - 1;
    size_t i = Hash(id) & mask;
    while (slots_[i] != 0)
        i = (i + 1) & mask;
    slots_[i] = key;
    return key;
}

void TweenEngine::IdTable::Rehash(size_t slots) {
    // Half the slots is exactly the number of names allowed before the next rehash, so the name
    // list does not reallocate in between.
    names_.reserve(slots / 2);
    slots_.assign(slots, 0);
    const size_t mask = slots - 1;
    for (size_t n = 0; n < names_.size(); ++n) {
        size_t i = Hash(names_[n]) & mask;
        while (slots_[i] != 0)
            i = (i + 1) & mask;
        slots_[i] = static_cast<uint32_t>(n + 1);
    }
}

// Pool ---------------------------------------------------------------------------------------------

TweenEngine::Busy::~Busy() {
    // Scopes nest, for example when a callback inside Update kills another tween. Only the
    // outermost one sweeps, because an inner sweep would move entries of active_ under the outer
    // loop.
    if (--engine_.busy_ == 0) engine_.Sweep();
}

TweenEngine& TweenEngine::Get() {
    // Never destroyed: a runtime that outlives static destruction may still call the hooks.
    alignas(TweenEngine) static unsigned char storage[sizeof(TweenEngine)];
    static TweenEngine* engine = new (storage) TweenEngine();
    // Run on every access, so the first use under a new runtime drops the tweens of the previous
    // one before anything new is made.
    engine->Sync();
    return *engine;
}

void TweenEngine::Sync() {
    if (!Runtime::HasCurrent()) return;
    Runtime& runtime = Runtime::Current();
    // The serial tells runtimes apart, so the usual call ends here and the reset below runs once
    // per change of runtime.
    if (runtime.Serial() == serial_) return;
    DropAll();
    serial_ = runtime.Serial();
    // Every runtime starts from the same seed, so the digits of scrambled texts do not depend on
    // what ran in an earlier one.
    random_ = 0x9E3779B9u;
    warned_ = false;
    if (chunks_.empty()) SetCapacity(tweenCapacity_, sequenceCapacity_);
    // A runtime current again after a nested one ended may still hold the hooks: never twice.
    runtime.RemoveHook(FramePhase::Tweens, &TweensPhaseHook, this);
    runtime.RemoveHook(FramePhase::SceneUnload, &SceneUnloadHook, this);
    runtime.AddHook(FramePhase::Tweens, &TweensPhaseHook, this);
    runtime.AddHook(FramePhase::SceneUnload, &SceneUnloadHook, this);
}

// The pools only grow. A smaller capacity frees nothing; it lowers the limit at which Allocate
// logs its warning and arms that warning again.
void TweenEngine::SetCapacity(int tweens, int sequences) {
    tweenCapacity_ = std::max(0, tweens);
    sequenceCapacity_ = std::max(0, sequences);
    warned_ = false;
    const size_t wanted = static_cast<size_t>(tweenCapacity_) + static_cast<size_t>(sequenceCapacity_);
    while (chunks_.size() * kChunkSize < wanted)
        Grow();
    active_.reserve(wanted);
    // Text tweens are few: a buffer for every sixteenth tween, each roomy enough for a label.
    const size_t texts = std::max<size_t>(16, wanted / 16);
    // With 1600 nodes wanted this makes 100 buffers, and never fewer than 16. The free list gets
    // the same room, so handing a buffer back within that number does not allocate.
    texts_.reserve(texts);
    freeTexts_.reserve(texts);
    while (texts_.size() < texts) {
        texts_.emplace_back().reserve(64);
        freeTexts_.push_back(static_cast<uint32_t>(texts_.size() - 1));
    }
    if (scratch_.capacity() < 64) scratch_.reserve(64);
}

// Chunks are held by pointer, so adding one never moves existing nodes. The render code depends on
// this: it keeps a Node reference across callbacks, and such a callback may create tweens and get
// here.
void TweenEngine::Grow() {
    const uint32_t base = static_cast<uint32_t>(chunks_.size()) * kChunkSize;
    chunks_.push_back(std::make_unique<Chunk>());
    // Room for every index that can exist, so Free can push without allocating.
    free_.reserve(chunks_.size() * kChunkSize);
    for (uint32_t i = kChunkSize; i-- > 0;)
        free_.push_back(base + i); // lowest index first
}

// Called with +1 by Allocate and -1 by End, not by Free, so the totals drop as soon as a tween
// ends, even if its node is reclaimed later.
void TweenEngine::Count(const Node& node, int delta) {
    if (node.kind == TweenKind::Sequence)
        liveSequences_ += delta;
    else if (IsSequenceElement(node.kind))
        liveElements_ += delta;
    else
        liveTweens_ += delta;
}

uint32_t TweenEngine::Allocate(TweenKind kind) {
    // Dead nodes are recycled before the pool grows. Inside a Busy scope the sweep does nothing,
    // so a new chunk may be added although dead nodes are waiting.
    if (free_.empty()) Sweep();
    if (free_.empty()) Grow();
    const uint32_t index = free_.back();
    free_.pop_back();
    Node& n = NodeAt(index);
    // The generation outlives the reset; otherwise an old handle to this slot could match the new
    // tween.
    const uint32_t generation = n.generation;
    n = Node{};
    n.generation = generation;
    n.kind = kind;
    n.flags = kLive;
    // Frame 120 is stored as -121. Any negative time reads as "not begun", and Update gets the
    // frame back as -1 - (-121) = 120.
    n.time = -1.0 - Time::frameCount; // not begun; remembers the frame it was made in
    Count(n, +1);
    // Intervals and callbacks of sequences count against the tween capacity, since they take nodes
    // from the same pool.
    if (!warned_ && (liveTweens_ + liveElements_ > tweenCapacity_ || liveSequences_ > sequenceCapacity_)) {
        warned_ = true;
        Debug::LogWarning(
            "Tweens: more than " + std::to_string(tweenCapacity_) + " tweens or " +
            std::to_string(sequenceCapacity_) +
            " sequences are alive; the pools grow beyond their capacity (see Tweens::SetCapacity)");
    }
    return index;
}

uint32_t TweenEngine::Create(TweenKind kind, float duration, Object* subject) {
    const uint32_t index = Allocate(kind);
    Node& n = NodeAt(index);
    // NaN, infinite and negative durations become 0, which jumps to the end value at the first
    // update.
    n.duration = std::isfinite(duration) && duration > 0 ? duration : 0;
    if (subject) {
        Info& info = InfoAt(index);
        info.subject = subject;
        // The pointer alone cannot tell whether the object still exists, so the id is kept beside
        // it for WatchedAlive to resolve. It also becomes the default target, which lets a kill by
        // object find the tween.
        info.subjectId = subject->GetInstanceId();
        info.target = info.subjectId;
        n.flags |= kWatch;
    }
    // Compacting a full list first can avoid a reallocation. The new node is not in the list yet,
    // so this sweep cannot touch it.
    if (active_.size() == active_.capacity() && busy_ == 0) Sweep();
    active_.push_back(index);
    return index;
}

Tween TweenEngine::Handle(uint32_t index) const {
    Tween t;
    t.index = index;
    t.generation = chunks_[index >> kChunkShift]->lanes[index & kChunkMask].node.generation;
    return t;
}

TweenEngine::Node* TweenEngine::Find(const Tween& tween) {
    // A default handle has generation 0 and matches nothing. The index is checked against the pool
    // before the node is read, and the generation then rejects a slot that has ended or been
    // reused.
    if (tween.generation == 0 || tween.index >= chunks_.size() * kChunkSize) return nullptr;
    Node& n = NodeAt(tween.index);
    return (n.generation == tween.generation && (n.flags & kLive)) ? &n : nullptr;
}

void TweenEngine::Free(uint32_t index) {
    Node& n = NodeAt(index);
    Info& info = InfoAt(index);
    for (uint32_t c = info.firstChild; c != kNone;) {
        // Read before the child is freed, because Free clears its links.
        const uint32_t next = InfoAt(c).next;
        Free(c);
        c = next;
    }
    Cold& cold = ColdAt(index);
    // Releases whatever the callbacks captured; a dead node would otherwise hold it until the slot
    // is reused.
    for (Callback& event : cold.events)
        event.Reset();
    cold.intSetter.Reset();
    SetterAt(index).Reset();
    // For a text tween ints[0] is the buffer slot taken by SetText. It must go back before Info is
    // cleared; the string keeps its storage for the next text.
    if (n.kind == TweenKind::Text) freeTexts_.push_back(static_cast<uint32_t>(info.ints[0]));
    info = Info{};
    const uint32_t generation = n.generation;
    n = Node{};
    n.generation = generation;
    // An element can still be listed in active_ when its sequence is freed. This mark makes Sweep
    // skip that entry; without it the index would be freed twice and handed to two tweens.
    n.flags = kFreed;
    free_.push_back(index);
}

// Compacts active_ in place and keeps the order of creation, which is also the order of updates.
// An element killed alone keeps kNested, so its node stays linked until its sequence is freed.
void TweenEngine::Sweep() {
    if (busy_ > 0 || !dirty_) return;
    dirty_ = false;
    size_t kept = 0;
    for (const uint32_t index : active_) {
        const uint32_t flags = NodeAt(index).flags;
        if (flags & (kNested | kFreed)) continue; // nested: its sequence owns it now
        if (flags & kLive)
            active_[kept++] = index;
        else
            Free(index);
    }
    active_.resize(kept);
}

// Configuration -------------------------------------------------------------------------------------

void TweenEngine::SetEvent(uint32_t index, TweenEvent event, Callback callback) {
    Node& n = NodeAt(index);
    const uint32_t flag = EventFlag(event);
    // The flag mirrors whether a callback is set, so the render code can skip an event by looking
    // at the node alone.
    if (callback)
        n.flags |= flag;
    else
        n.flags &= ~flag;
    ColdAt(index).events[static_cast<size_t>(event)] = callback;
}

void TweenEngine::SetText(uint32_t index, std::string_view text) {
    if (freeTexts_.empty()) {
        texts_.emplace_back().reserve(std::max<size_t>(64, text.size()));
        freeTexts_.push_back(static_cast<uint32_t>(texts_.size() - 1));
    }
    const uint32_t slot = freeTexts_.back();
    freeTexts_.pop_back();
    // Assigning into a recycled buffer reuses its storage, so a text that fits does not allocate.
    texts_[slot].assign(text);
    InfoAt(index).ints[0] = static_cast<int32_t>(slot);
}

void TweenEngine::SetStringId(uint32_t index, std::string_view id) {
    Info& info = InfoAt(index);
    // A tween has one id, either a string or an object, so setting one clears the other. The
    // target is separate and stays.
    info.objectKey = {};
    info.stringKey = id.empty() ? 0 : ids_.Intern(id);
}

bool TweenEngine::Add(uint32_t sequence, uint32_t element, Placement placement, float at) {
    Node& s = NodeAt(sequence);
    if (s.kind != TweenKind::Sequence) return false;
    // Start times are fixed once a sequence begins, so a later element would shift the plan under
    // running ones. Layout locks nested sequences with their parent, which closes them at the same
    // moment.
    if ((s.flags & kLocked) || s.time >= 0) {
        Debug::LogError("Tweens: a sequence cannot take new elements once it has begun");
        return false;
    }
    if (element == kNone) return false; // a stale tween: nothing to add
    Node& e = NodeAt(element);
    if (e.flags & kNested) {
        Debug::LogError("Tweens: the tween is already part of a sequence");
        return false;
    }
    if (e.time >= 0) {
        Debug::LogError("Tweens: a tween that has begun cannot be added to a sequence");
        return false;
    }
    // Walks up from the receiving sequence, which catches both adding it to itself and adding one
    // of its ancestors. A cycle would make Layout and End recurse forever.
    for (uint32_t a = sequence; a != kNone; a = InfoAt(a).parent)
        if (a == element) {
            Debug::LogError("Tweens: a sequence cannot contain itself");
            return false;
        }
    // The pause is cleared because SetPaused ignores nested tweens, and the sequence alone decides
    // when its elements move.
    e.flags = (e.flags | kNested) & ~(kPaused | kJoin | kInsert);
    if (placement == Placement::Join) e.flags |= kJoin;
    if (placement == Placement::Insert) e.flags |= kInsert;
    Info& ei = InfoAt(element);
    Info& si = InfoAt(sequence);
    ei.parent = sequence;
    // Only an inserted element brings its own position, with negative ones raised to 0; Layout
    // works out the others.
    ei.start = placement == Placement::Insert ? std::max(0.0f, at) : 0;
    ei.next = kNone;
    ei.prev = kNone;
    if (si.firstChild == kNone) {
        si.firstChild = element;
    } else {
        // Elements are linked in the order of adding, which Layout needs to place Append and Join
        // and RenderElements needs to decide which element writes last.
        uint32_t last = si.firstChild;
        while (InfoAt(last).next != kNone)
            last = InfoAt(last).next;
        InfoAt(last).next = element;
        ei.prev = last;
    }
    // The element is still in active_ from its creation. Update skips it there by its kNested flag
    // until the next sweep removes it.
    dirty_ = true;
    return true;
}

void TweenEngine::AddInterval(uint32_t sequence, float seconds) {
    // Allocate rather than Create, so the interval never enters active_ and is reclaimed with its
    // sequence. If Add refuses it, nothing else would free it, hence the End (which corrects the
    // count) and Free below.
    const uint32_t index = Allocate(TweenKind::Interval);
    NodeAt(index).duration = std::isfinite(seconds) && seconds > 0 ? seconds : 0;
    if (!Add(sequence, index, Placement::Append, 0)) {
        End(index, false);
        Free(index);
    }
}

void TweenEngine::AddCallback(uint32_t sequence, Callback callback) {
    const uint32_t index = Allocate(TweenKind::Call);
    // The callback is the Complete event of a zero-length node. At start 2, a step from 1.9 to 2.1
    // takes the node from -1 to 0 and fires it; the next step begins at 0, sees no change and does
    // not fire again.
    SetEvent(index, TweenEvent::Complete, callback);
    if (!Add(sequence, index, Placement::Append, 0)) {
        End(index, false);
        Free(index);
    }
}

void TweenEngine::Kill(uint32_t index, bool complete) {
    // Keeps the nodes in place until every callback of this call has returned.
    Busy busy(*this);
    if (complete)
        Complete(index);
    else
        End(index, true);
}

void TweenEngine::SetPaused(uint32_t index, bool paused) {
    Node& n = NodeAt(index);
    if (n.flags & kNested) return; // a nested tween follows its sequence
    if (paused)
        n.flags |= kPaused;
    else
        n.flags &= ~kPaused;
}

bool TweenEngine::IsPlaying(uint32_t index) {
    // Only the outermost sequence carries the pause flag, so the answer comes from the root.
    uint32_t root = index;
    while (InfoAt(root).parent != kNone)
        root = InfoAt(root).parent;
    return !(NodeAt(root).flags & kPaused);
}

float TweenEngine::Duration(uint32_t index, bool includeLoops) {
    Node& n = NodeAt(index);
    // Measures a sequence that has not begun without locking it, so more elements can still be
    // added afterwards.
    if (n.kind == TweenKind::Sequence && !(n.flags & kLocked)) Layout(index, false);
    if (!includeLoops) return n.duration;
    const int64_t loops = EffectiveLoops(n);
    if (loops < 0) return n.duration > 0 ? std::numeric_limits<float>::infinity() : 0;
    return n.duration * static_cast<float>(loops);
}

float TweenEngine::Elapsed(uint32_t index, bool includeLoops) {
    const Node& n = NodeAt(index);
    // Negative for a tween that has not begun or is in its delay, which reads as 0. With a
    // duration of 2, three loops and t = 5, the result is 5 over all loops and 1 within the
    // current one.
    const double t = n.time - n.delay;
    if (t <= 0) return 0;
    const int64_t loops = EffectiveLoops(n);
    if (includeLoops)
        return static_cast<float>(loops < 0 ? t : std::min(t, static_cast<double>(n.duration) * loops));
    return static_cast<float>(Locate(n, t, loops).local);
}

// Filters -------------------------------------------------------------------------------------------

bool TweenEngine::MakeFilter(std::string_view id, Filter& out) const {
    out = Filter{};
    // Find rather than Intern, so asking about an unknown id does not add it to a table that never
    // shrinks.
    out.stringKey = id.empty() ? 0 : ids_.Find(id);
    return out.stringKey != 0; // an id never interned names no tween
}

bool TweenEngine::MakeFilter(const Object* idOrTarget, Filter& out) const {
    out = Filter{};
    if (!idOrTarget) return false;
    out.object = idOrTarget->GetInstanceId();
    return true;
}

// A string filter compares the id only, while an object filter accepts either the object id or the
// target.
bool TweenEngine::Matches(uint32_t index, const Filter& filter) {
    const Info& info = InfoAt(index);
    if (filter.stringKey != 0) return info.stringKey == filter.stringKey;
    return info.objectKey == filter.object || info.target == filter.object;
}

// Tests a node before its children, so a matching sequence counts as one and its elements are not
// visited again. Following the links after a child was killed works because End leaves them
// intact.
int TweenEngine::Visit(uint32_t index, const Filter& filter, bool complete, bool killing) {
    Node& n = NodeAt(index);
    if (!(n.flags & kLive)) return 0;
    if (Matches(index, filter)) {
        if (!killing) return 1;
        if (complete)
            Complete(index);
        else
            End(index, true);
        return 1; // everything inside a matching sequence goes with it
    }
    int count = 0;
    for (uint32_t c = InfoAt(index).firstChild; c != kNone; c = InfoAt(c).next) {
        count += Visit(c, filter, complete, killing);
        if (!killing && count > 0) return count;
    }
    return count;
}

int TweenEngine::KillWhere(const Filter& filter, bool complete) {
    Busy busy(*this);
    int count = 0;
    const size_t n = active_.size(); // tweens made by the callbacks of this call are not affected
    for (size_t i = 0; i < n; ++i) {
        const uint32_t index = active_[i];
        // Nested entries may still be listed before a sweep; they are reached through their
        // sequence, and handling them here as well would visit them twice.
        if ((NodeAt(index).flags & (kLive | kNested)) != kLive) continue;
        count += Visit(index, filter, complete, true);
    }
    return count;
}

// Needs no Busy scope: a query runs no callbacks, so active_ cannot change during the walk.
bool TweenEngine::Any(const Filter& filter) {
    for (const uint32_t index : active_) {
        if ((NodeAt(index).flags & (kLive | kNested)) != kLive) continue;
        if (Visit(index, filter, false, false) > 0) return true;
    }
    return false;
}

int TweenEngine::KillAll(bool complete) {
    Busy busy(*this);
    int count = 0;
    const size_t n = active_.size();
    for (size_t i = 0; i < n; ++i) {
        const uint32_t index = active_[i];
        if ((NodeAt(index).flags & (kLive | kNested)) != kLive) continue;
        // Counts top-level nodes only; the elements of a sequence end with it and add nothing.
        ++count;
        if (complete)
            Complete(index);
        else
            End(index, true);
    }
    return count;
}

// No callbacks run here, so nothing can be added to active_ during this loop, unlike in KillAll,
// which has to walk by index.
void TweenEngine::DropAll() {
    Busy busy(*this);
    for (const uint32_t index : active_)
        if ((NodeAt(index).flags & (kLive | kNested)) == kLive) End(index, false);
}

// Frame update --------------------------------------------------------------------------------------

void TweenEngine::Update() {
    Sync();
    Busy busy(*this);
    const double scaled = Time::deltaTime;
    const double unscaled = Time::unscaledDeltaTime;
    const size_t count = active_.size(); // tweens made during this phase begin in the next one
    for (size_t i = 0; i < count; ++i) {
        const uint32_t index = active_[i];
        Node& n = NodeAt(index);
        const uint32_t flags = n.flags;
        // Elements get their time from their sequence; advancing them here too would move them
        // twice per frame.
        if ((flags & (kLive | kNested | kPaused)) != kLive) continue;
        const double delta = (flags & kIndependent) ? unscaled : scaled;
        const double prev = n.time;
        // Made in this frame (before this phase): it begins at elapsed 0. Made in an earlier frame
        // (after that frame's phase, or between frames): a delta has passed since.
        const double now = prev >= 0 ? prev + delta : (-1.0 - prev == Time::frameCount ? 0.0 : delta);
        // Stored before anything is rendered, so a callback that completes this tween or asks for
        // its elapsed time sees the current position.
        n.time = now;
        // A single loop rules out yoyo and incremental changes, and kStarted means that Capture
        // has already made a relative end value absolute. The last step falls through to Render,
        // which applies the exact end value and finishes the tween.
        if ((flags & kFastMask) == kFastBits && n.kind == TweenKind::Float && n.loops == 1) {
            // A plain running value tween. p < 1 proves it has not ended: rounding to float and
            // dividing by a float duration never takes an elapsed time at or past it below 1.
            const float p = static_cast<float>(now - n.delay) / n.duration;
            if (p < 1) {
                SetterAt(index)(Mix(n.from[0], n.to[0], QuickEase(n.ease, p)));
                continue;
            }
        }
        Render(index, prev, now);
    }
}

// Timelines -----------------------------------------------------------------------------------------

int64_t TweenEngine::EffectiveLoops(const Node& node) const {
    // A loop count of 0 still plays once. The result is at least 1, or -1 for endless.
    if (node.loops >= 0) return std::max(1, node.loops);
    // Endless loops of nothing would never end, and inside a sequence an endless tween plays once.
    if (node.duration <= 0 || (node.flags & kNested)) return 1;
    return -1;
}

// The whole length with delay: 0.5 + 2 * 3 = 6.5 for three loops of two seconds. It is finite for
// elements, since a nested endless tween counts one loop, and Layout relies on that to sum up a
// sequence.
double TweenEngine::Span(const Node& node) const {
    const int64_t loops = EffectiveLoops(node);
    if (loops < 0) return std::numeric_limits<double>::infinity();
    return static_cast<double>(node.delay) + static_cast<double>(node.duration) * static_cast<double>(loops);
}

// t excludes the delay. A boundary belongs to the next loop, except at the very end: with d = 2
// and three loops, t = 4 gives loop 2 at 0, but t = 6 gives loop 2 at 2, finished. An endless node
// must have a positive duration, which EffectiveLoops ensures.
TweenEngine::Position TweenEngine::Locate(const Node& node, double t, int64_t loops) const {
    const double d = node.duration;
    if (loops >= 0 && (d <= 0 || t >= d * static_cast<double>(loops))) return {loops - 1, d, true};
    int64_t loop = static_cast<int64_t>(std::floor(t / d));
    double local = t - static_cast<double>(loop) * d;
    // The division and the subtraction round separately, so the remainder can fall just outside
    // [0, d); both cases are pulled back into range.
    if (local < 0) local = 0;
    if (local >= d) {
        ++loop;
        local = 0;
    }
    return {loop, local, false};
}

// The difference between two calls is the number of StepComplete events due: with d = 1 and three
// loops, a step from 0.5 to 2.2 goes from 0 to 2 loops done and fires two.
int64_t TweenEngine::LoopsDone(const Node& node, double time, int64_t loops) {
    if (time < node.delay) return 0;
    const double t = time - node.delay;
    const double d = node.duration;
    if (loops >= 0 && (d <= 0 || t >= d * static_cast<double>(loops))) return loops;
    return static_cast<int64_t>(std::floor(t / d));
}

// Maps a place within a loop to the timeline of the elements. With d = 4, local 1 of an odd yoyo
// loop lies at 3, and InQuad moves that to 4 * 0.75 * 0.75 = 2.25. The value -1 means "before the
// start" and passes through unchanged. Unset counts as linear here, unlike in Evaluate.
double TweenEngine::Inner(const Node& sequence, int64_t loop, double local) const {
    if (local < 0) return -1;
    const double d = sequence.duration;
    double x = (sequence.loopType == LoopType::Yoyo && (loop & 1)) ? d - local : local;
    if (d > 0 && sequence.ease != Ease::Unset && sequence.ease != Ease::Linear && x < d)
        x = d * static_cast<double>(Evaluate(sequence.ease, static_cast<float>(x / d)));
    return x;
}

// `length` is where everything so far ends, and `lastAppended` is where a Join goes. Append 2 s,
// Join 3 s, Append 1 s gives starts of 0, 0 and 3 and a length of 4. An Insert can extend the
// length but leaves `lastAppended` alone.
void TweenEngine::Layout(uint32_t sequence, bool lock) {
    double length = 0;
    double lastAppended = 0;
    for (uint32_t c = InfoAt(sequence).firstChild; c != kNone; c = InfoAt(c).next) {
        Node& e = NodeAt(c);
        // Inner sequences first, because Span below reads their duration.
        if (e.kind == TweenKind::Sequence) Layout(c, lock);
        double start = length;
        if (e.flags & kJoin)
            start = lastAppended;
        else if (e.flags & kInsert)
            start = InfoAt(c).start;
        else
            lastAppended = start;
        InfoAt(c).start = static_cast<float>(start);
        length = std::max(length, start + Span(e));
    }
    Node& s = NodeAt(sequence);
    s.duration = static_cast<float>(length);
    if (lock) s.flags |= kLocked;
}

// The subject must resolve to the very same object. A target given separately is checked as well,
// unless it is the subject or none was set.
bool TweenEngine::WatchedAlive(uint32_t index) {
    if (!(NodeAt(index).flags & kWatch)) return true;
    const Info& info = InfoAt(index);
    if (info.subject && Object::Resolve(info.subjectId) != info.subject) return false;
    if (info.target.generation != 0 && !(info.target == info.subjectId) && !Object::Resolve(info.target))
        return false;
    return true;
}

void TweenEngine::Render(uint32_t index, double prev, double now) {
    if (NodeAt(index).kind == TweenKind::Sequence)
        RenderSequence(index, prev, now);
    else
        RenderTween(index, prev, now);
}

// Moves one tween from prev to now, in the order delay, start, value, update, steps, completion.
// Both times include the delay, and a negative prev means it was not begun.
void TweenEngine::RenderTween(uint32_t index, double prev, double now) {
    Node& n = NodeAt(index);
    const bool nested = n.flags & kNested;
    if (now < n.delay) {
        // A sequence playing backwards takes a begun element back to its start.
        if (nested && (n.flags & kStarted) && prev >= n.delay) {
            if (!WatchedAlive(index)) return End(index, false);
            Apply(index, 0, 0);
            if (n.flags & kOnUpdate) Fire(index, TweenEvent::Update);
        }
        return;
    }
    // Has to come before Capture and Apply, which use the raw subject pointer.
    if (!WatchedAlive(index)) return End(index, false);
    if (!(n.flags & kStarted)) {
        // Start values are read once, after the delay. A looping sequence passes here again with
        // the flag set, so later rounds replay the same values and a relative end is not added
        // twice.
        n.flags |= kStarted;
        Capture(index);
        if (n.flags & kOnStart) {
            Fire(index, TweenEvent::Start);
            // Any callback may end this tween, so the live flag is checked after each one before
            // going on.
            if (!(n.flags & kLive)) return;
        }
    }
    const int64_t loops = EffectiveLoops(n);
    const Position at = Locate(n, now - n.delay, loops);
    const double d = n.duration;
    // A zero-length tween has no fraction to compute and goes straight to full progress.
    Apply(index, d > 0 ? static_cast<float>(at.local / d) : 1.0f, at.loop);
    if (n.flags & kOnUpdate) {
        Fire(index, TweenEvent::Update);
        if (!(n.flags & kLive)) return;
    }
    // Playing backwards fires no step events, hence the test for a growing time.
    if ((n.flags & kOnStepComplete) && now > prev) {
        for (int64_t k = LoopsDone(n, prev, loops), done = LoopsDone(n, now, loops); k < done; ++k) {
            Fire(index, TweenEvent::StepComplete);
            if (!(n.flags & kLive)) return;
        }
    }
    if (!at.finished) return;
    // An element is not ended when it arrives, since its sequence may play it again. It only
    // reports completion, and only on the step that crosses its end going forwards.
    if (!nested)
        Finish(index);
    else if (prev < Span(n) && now > prev && (n.flags & kOnComplete))
        Fire(index, TweenEvent::Complete);
}

void TweenEngine::RenderSequence(uint32_t index, double prev, double now) {
    Node& s = NodeAt(index);
    const bool nested = s.flags & kNested;
    // Happens at the first update, even during the delay, so from then on the elements are fixed.
    if (!(s.flags & kLocked)) Layout(index, true);
    if (now < s.delay) {
        if (nested && (s.flags & kStarted) && prev >= s.delay) RenderElements(index, s.duration, -1);
        return;
    }
    if (!WatchedAlive(index)) return End(index, false);
    if (!(s.flags & kStarted)) {
        s.flags |= kStarted;
        if (s.flags & kOnStart) {
            Fire(index, TweenEvent::Start);
            if (!(s.flags & kLive)) return;
        }
    }
    const int64_t loops = EffectiveLoops(s);
    const double d = s.duration;
    const bool restart = s.loopType != LoopType::Yoyo;
    // Local -1 instead of 0 makes the first step cross position 0; otherwise callbacks and
    // zero-length elements placed at the very start would be skipped.
    const Position from = prev < s.delay ? Position{0, -1, false} : Locate(s, prev - s.delay, loops);
    const Position to = Locate(s, now - s.delay, loops);
    if (now >= prev) {
        // Plays every round between the two positions. With d = 2 and restarting loops, a step
        // from 1.5 to 4.5 plays 1.5 to 2, then rewinds and plays a whole round, then rewinds and
        // plays up to 0.5. Yoyo needs no rewind, because an odd round starts where the even one
        // stopped.
        for (int64_t k = from.loop;; ++k) {
            double a = k == from.loop ? from.local : 0;
            if (k != from.loop && restart) {
                RenderElements(index, Inner(s, k - 1, d), -1); // rewind for the new round
                if (!(s.flags & kLive)) return;
                a = -1;
            }
            RenderElements(index, Inner(s, k, a), Inner(s, k, k == to.loop ? to.local : d));
            if (!(s.flags & kLive)) return;
            if (k >= to.loop) break;
            // Reached only for rounds with another one after them. The step event of the last
            // round is fired further down, after OnUpdate.
            if (s.flags & kOnStepComplete) {
                Fire(index, TweenEvent::StepComplete);
                if (!(s.flags & kLive)) return;
            }
        }
    } else {
        // Only a nested sequence inside a sequence playing backwards gets here.
        for (int64_t k = from.loop;; --k) {
            const double a = k == from.loop ? from.local : d;
            // Playing a later round back to its start leaves the elements at their beginnings, but
            // the earlier round is entered from its end, so they must be moved there first.
            if (k != from.loop && restart) {
                ++muted_; // fast-forward through the earlier round without callbacks
                RenderElements(index, -1, Inner(s, k, d));
                --muted_;
                if (!(s.flags & kLive)) return;
            }
            RenderElements(index, Inner(s, k, a), Inner(s, k, k == to.loop ? to.local : 0));
            if (!(s.flags & kLive)) return;
            if (k <= to.loop) break;
        }
    }
    if (s.flags & kOnUpdate) {
        Fire(index, TweenEvent::Update);
        if (!(s.flags & kLive)) return;
    }
    if (!to.finished) return;
    // A top-level sequence gets here once, as Finish ends it. A nested one can be rendered at its
    // end again and must not repeat its last events.
    const bool arrived = !nested || (prev < Span(s) && now > prev);
    if (arrived && (s.flags & kOnStepComplete)) {
        Fire(index, TweenEvent::StepComplete); // the last loop
        if (!(s.flags & kLive)) return;
    }
    if (!nested)
        Finish(index);
    else if (prev < Span(s) && now > prev && (s.flags & kOnComplete))
        Fire(index, TweenEvent::Complete);
}

void TweenEngine::RenderElements(uint32_t sequence, double from, double to) {
    // Nothing is rendered if the timeline did not move.
    if (from == to) return;
    const bool forward = to > from;
    uint32_t c = InfoAt(sequence).firstChild;
    if (!forward && c != kNone)
        while (InfoAt(c).next != kNone)
            c = InfoAt(c).next;
    // Forward in the order of adding, backward in reverse, so the earliest element has the last
    // word on a value that several elements tween.
    for (; c != kNone; c = forward ? InfoAt(c).next : InfoAt(c).prev) {
        Node& e = NodeAt(c);
        if (!(e.flags & kLive)) continue;
        const double span = Span(e);
        const double start = InfoAt(c).start;
        // Turns a place on the timeline into the element's own time: -1 before its start, held at
        // its span after its end. For a start of 1 and a span of 2, a step from 0.5 to 1.5 becomes
        // -1 to 0.5, while 3.5 to 4 becomes 2 to 2 and is skipped.
        auto local = [&](double t) { return t < 0 ? -1.0 : std::min(t, span); };
        const double a = local(from - start);
        const double b = local(to - start);
        if (a == b) continue;
        // Keeps the element's own clock current, which Complete and Elapsed read when called on
        // its handle.
        e.time = b;
        Render(c, a, b);
        if (!(NodeAt(sequence).flags & kLive)) return;
    }
}

// Values --------------------------------------------------------------------------------------------

void TweenEngine::Capture(uint32_t index) {
    // Fixes the start values and turns a relative end into an absolute one, so that Apply only has
    // to blend. Running it twice would add the offset twice; kStarted in RenderTween prevents
    // that.
    Node& n = NodeAt(index);
    Info& info = InfoAt(index);
    const bool relative = n.flags & kRelative;
    // Only transform kinds may view the subject as a transform.
    auto transform = [&] { return static_cast<Transform*>(info.subject); };
    switch (n.kind) {
    case TweenKind::Float:
        if (relative) n.to[0] += n.from[0];
        break;
    case TweenKind::Int:
        if (relative) info.ints[1] += info.ints[0];
        break;
    case TweenKind::Move:
    case TweenKind::LocalMove: {
        const glm::vec3 p =
            n.kind == TweenKind::Move ? transform()->GetPosition() : transform()->GetLocalPosition();
        Store(n.from, p);
        if (relative) Store(n.to, p + Vec3(n.to));
        break;
    }
    case TweenKind::LocalMoveX:
    case TweenKind::LocalMoveY:
    case TweenKind::LocalMoveZ:
        n.from[0] = transform()->GetLocalPosition()[AxisOf(n.kind)];
        if (relative) n.to[0] += n.from[0];
        break;
    case TweenKind::Rotate:
    case TweenKind::LocalRotate: {
        const bool world = n.kind == TweenKind::Rotate;
        const glm::vec3 euler = world ? transform()->GetEulerAngles() : transform()->GetLocalEulerAngles();
        const glm::vec3 end = relative ? euler + Vec3(n.to) : Vec3(n.to);
        // Euler angles keep a turn from 0 to 360 as a full turn. As quaternions both ends are the
        // same rotation, so the Fast mode would not move at all.
        if (static_cast<RotateMode>(n.mode) == RotateMode::FastBeyond360) {
            Store(n.from, euler);
            Store(n.to, end);
        } else {
            Store(n.from, world ? transform()->GetRotation() : transform()->GetLocalRotation());
            Store(n.to, QuatFromEuler(end));
        }
        break;
    }
    case TweenKind::Scale:
    case TweenKind::Punch: {
        const glm::vec3 s = transform()->GetLocalScale();
        Store(n.from, s);
        // A punch keeps its `to` as an offset, because Apply adds it to the start scale.
        if (relative && n.kind == TweenKind::Scale) Store(n.to, s + Vec3(n.to));
        break;
    }
    case TweenKind::MaterialColor:
    case TweenKind::MaterialFade: {
        const Color c = static_cast<Renderer*>(info.subject)->GetMaterial().color;
        Store(n.from, c);
        if (n.kind == TweenKind::MaterialFade) {
            // Fade blends a single number, so alpha replaces the red that Store put in the first
            // slot.
            n.from[0] = c.a;
            if (relative) n.to[0] += c.a;
        } else if (relative) {
            for (int i = 0; i < 4; ++i)
                n.to[i] += n.from[i];
        }
        break;
    }
    case TweenKind::AnchorPos:
    case TweenKind::AnchorPosX:
    case TweenKind::AnchorPosY: {
        const glm::vec2 p = static_cast<RectTransform*>(info.subject)->anchoredPosition;
        if (n.kind == TweenKind::AnchorPos) {
            n.from[0] = p.x;
            n.from[1] = p.y;
            if (relative) {
                n.to[0] += p.x;
                n.to[1] += p.y;
            }
        } else {
            n.from[0] = p[AxisOf(n.kind)];
            if (relative) n.to[0] += n.from[0];
        }
        break;
    }
    case TweenKind::LabelColor:
        Store(n.from, static_cast<Label*>(info.subject)->color);
        if (relative)
            for (int i = 0; i < 4; ++i)
                n.to[i] += n.from[i];
        break;
    case TweenKind::Text:
    case TweenKind::Sequence:
    case TweenKind::Interval:
    case TweenKind::Call:
        break;
    }
}

// Sets the value for a progress in [0, 1] within the given loop; it keeps no state of the previous
// step, so a sequence can jump or play backwards.
void TweenEngine::Apply(uint32_t index, float progress, int64_t loop) {
    Node& n = NodeAt(index);
    Info& info = InfoAt(index);
    // Mirrored before the ease, so an odd round retraces the same curve: with OutQuad, progress
    // 0.25 becomes 0.75 and gives 0.9375.
    if (n.loopType == LoopType::Yoyo && (loop & 1)) progress = 1 - progress;
    // A punch follows its own curve; a set ease only reshapes its time.
    const float e = n.kind == TweenKind::Punch
                        ? (n.ease == Ease::Unset ? progress : Evaluate(n.ease, progress))
                        : Evaluate(n.ease, progress);
    // Each finished loop adds the whole change once more: from 0 to 10 with a linear ease, halfway
    // through loop 2, t is 2.5 and the value 25.
    const float t = n.loopType == LoopType::Incremental ? e + static_cast<float>(loop) : e;
    // Only transform kinds may view the subject as a transform.
    auto transform = [&] { return static_cast<Transform*>(info.subject); };
    auto mix3 = [&] { return Mix(Vec3(n.from), Vec3(n.to), t); };
    switch (n.kind) {
    case TweenKind::Float:
        if (n.flags & kHasSetter) SetterAt(index)(Mix(n.from[0], n.to[0], t));
        break;
    case TweenKind::Int: {
        const double v =
            info.ints[0] + (static_cast<double>(info.ints[1]) - info.ints[0]) * static_cast<double>(t);
        // Overshooting eases and incremental loops can leave the range of int, where the cast
        // would be undefined. The blend is done in double because float cannot hold every int
        // exactly.
        const double clamped = std::clamp(std::round(v), -2147483648.0, 2147483647.0);
        const IntSetter& setter = ColdAt(index).intSetter;
        if (setter) setter(static_cast<int>(clamped));
        break;
    }
    case TweenKind::Move:
        transform()->SetPosition(mix3());
        break;
    case TweenKind::LocalMove:
        transform()->SetLocalPosition(mix3());
        break;
    case TweenKind::LocalMoveX:
    case TweenKind::LocalMoveY:
    case TweenKind::LocalMoveZ: {
        // The position is read afresh and only one axis replaced, so tweens on the other axes can
        // run at the same time.
        glm::vec3 p = transform()->GetLocalPosition();
        p[AxisOf(n.kind)] = Mix(n.from[0], n.to[0], t);
        transform()->SetLocalPosition(p);
        break;
    }
    case TweenKind::Rotate:
    case TweenKind::LocalRotate: {
        glm::quat q;
        if (static_cast<RotateMode>(n.mode) == RotateMode::FastBeyond360) {
            q = QuatFromEuler(mix3());
        } else {
            const glm::quat from = Quat(n.from);
            const glm::quat to = Quat(n.to);
            q = e <= 0 ? from : (e >= 1 ? to : glm::slerp(from, to, e)); // glm takes the shorter arc
            if (n.loopType == LoopType::Incremental && loop > 0) {
                // The rotation of one whole loop, put in front once for each finished loop: a 90
                // degree change halfway through loop 2 with a linear ease gives 180 + 45 degrees.
                glm::quat step = to * glm::inverse(from);
                // q and -q are the same rotation; a positive w picks the one of at most 180
                // degrees, matching the arc that slerp takes.
                if (step.w < 0) step = -step;
                const float angle = glm::angle(step) * static_cast<float>(loop);
                if (angle > 0) q = glm::angleAxis(angle, glm::axis(step)) * q;
            }
        }
        if (n.kind == TweenKind::Rotate)
            transform()->SetRotation(q);
        else
            transform()->SetLocalRotation(q);
        break;
    }
    case TweenKind::Scale:
        transform()->SetLocalScale(mix3());
        break;
    case TweenKind::Punch: {
        // Loops of a punch all return to the start: it never drifts.
        const float shape = PunchCurve(e, static_cast<int>(info.ints[0]), n.to[3]);
        transform()->SetLocalScale(Vec3(n.from) + Vec3(n.to) * shape);
        break;
    }
    case TweenKind::MaterialColor:
        static_cast<Renderer*>(info.subject)->GetMaterial().color = MixColor(n.from, n.to, t);
        break;
    case TweenKind::MaterialFade:
        // Writes alpha only, so other code can change the rest of the color during a fade.
        static_cast<Renderer*>(info.subject)->GetMaterial().color.a = Mix(n.from[0], n.to[0], t);
        break;
    case TweenKind::AnchorPos: {
        auto* rect = static_cast<RectTransform*>(info.subject);
        rect->anchoredPosition = {Mix(n.from[0], n.to[0], t), Mix(n.from[1], n.to[1], t)};
        break;
    }
    case TweenKind::AnchorPosX:
    case TweenKind::AnchorPosY:
        static_cast<RectTransform*>(info.subject)->anchoredPosition[AxisOf(n.kind)] =
            Mix(n.from[0], n.to[0], t);
        break;
    case TweenKind::LabelColor:
        static_cast<Label*>(info.subject)->color = MixColor(n.from, n.to, t);
        break;
    case TweenKind::Text: {
        RevealText(texts_[static_cast<size_t>(info.ints[0])], n.flags & kRichText, e,
                   static_cast<ScrambleMode>(n.mode), random_, scratch_);
        std::string& text = static_cast<Label*>(info.subject)->text;
        // The text is built in a shared buffer and copied only if it differs, so the label's
        // string is not written when a step reveals nothing new.
        if (text != scratch_) text.assign(scratch_);
        break;
    }
    case TweenKind::Sequence:
    case TweenKind::Interval:
    case TweenKind::Call:
        break;
    }
}

// Endings -------------------------------------------------------------------------------------------

void TweenEngine::Fire(uint32_t index, TweenEvent event) {
    // Set while a sequence fast-forwards through an earlier round; the values still change, but
    // nobody is told.
    if (muted_ > 0) return;
    // A copy: the callback may replace itself (OnComplete from inside OnComplete) while it runs.
    const Callback callback = ColdAt(index).events[static_cast<size_t>(event)];
    if (callback) callback();
}

void TweenEngine::Finish(uint32_t index) {
    if (NodeAt(index).flags & kOnComplete) Fire(index, TweenEvent::Complete);
    // If the Complete callback killed the tween, End returns at its first check, so OnKill does
    // not run a second time.
    End(index, true);
}

// Marks the node dead before any callback runs, so ending it again from inside one has no effect.
// The node and its links stay readable, and Free reclaims them later.
void TweenEngine::End(uint32_t index, bool callbacks) {
    Node& n = NodeAt(index);
    if (!(n.flags & kLive)) return;
    n.flags &= ~kLive;
    // Generation 0 is skipped when the counter wraps, because Find takes it for an empty handle.
    if (++n.generation == 0) n.generation = 1; // handles go stale at once
    Count(n, -1);
    dirty_ = true;
    // Elements end before the sequence's own OnKill is fired.
    for (uint32_t c = InfoAt(index).firstChild; c != kNone; c = InfoAt(c).next)
        End(c, callbacks);
    if (callbacks && (n.flags & kOnKill)) Fire(index, TweenEvent::Kill);
}

void TweenEngine::Complete(uint32_t index) {
    Node& n = NodeAt(index);
    if (!(n.flags & kLive)) return;
    // Without a layout, the duration of a sequence that has not begun is unknown and Span would be
    // wrong.
    if (n.kind == TweenKind::Sequence && !(n.flags & kLocked)) Layout(index, true);
    if (n.flags & kNested) {
        // Alone to its end (its callbacks run), then out of its sequence.
        const double span = Span(n);
        const double prev = n.time;
        // An element already at its end has run its callbacks and only needs to be taken out.
        if (prev < span) {
            n.time = span;
            Render(index, prev, span);
        }
        End(index, true);
        return;
    }
    if (EffectiveLoops(n) < 0) {
        // Endless: it ends with its current round.
        const double t = std::max(0.0, n.time - n.delay);
        // Turns the endless tween into a finite one that stops after the current round: at 2.3
        // rounds the loop index is 2, so the count becomes 3. The cap keeps the result within the
        // 32-bit field.
        n.loops = static_cast<int32_t>(std::min<int64_t>(Locate(n, t, -1).loop + 1, 0x7FFFFFFF));
    }
    const double prev = n.time;
    const double span = Span(n);
    n.time = span;
    Render(index, prev, span);
    End(index, true); // already ended unless its target is gone
}

} // namespace platform
