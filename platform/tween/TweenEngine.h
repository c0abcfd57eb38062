// TweenEngine: the machinery behind Tween.h (internal to the platform).
//
//   Node / Info / Cold  one pooled tween or sequence: what every frame reads (beside the setter of a
//                       value tween), what the slower paths read, and the callbacks
//   Create ...          allocation from fixed chunks (addresses never move, so references survive callbacks)
//   Update              the FramePhase::Tweens hook: advances every top-level tween in creation order
//   Render              moves one tween or sequence from one time of its timeline to another
//   End / Complete      kill with or without callbacks; complete jumps to the end firing callbacks
//   Sweep               returns killed slots to the pool once no update or callback is running
//
// Timelines: a node's `time` counts seconds since its start, delay included. A top-level node is
// advanced by the frame delta; a nested node's time is set by its sequence. Times below 0 mean
// "not begun". Start values are captured when a tween begins (after its delay). String ids are
// interned for the life of the process, so a short fixed id costs nothing after its first use.
//
// The engine follows the current Runtime: on first use it registers its hooks there, and when
// Runtime::Current().Serial() changes it drops every tween without callbacks.
#pragma once

#include "platform/core/InplaceFunction.h"
#include "platform/core/Object.h"
#include "platform/tween/Tween.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// clang-format off
enum class TweenKind : uint8_t {
    Float, Int,
    Move, LocalMove, LocalMoveX, LocalMoveY, LocalMoveZ, Rotate, LocalRotate, Scale, Punch,
    MaterialColor, MaterialFade,
    AnchorPos, AnchorPosX, AnchorPosY, LabelColor, Text,
    Sequence, Interval, Call, // Interval and Call are elements of sequences only
};
// clang-format on

// How a nested element was placed in its sequence; resolved when the sequence is laid out.
enum class Placement : uint8_t { Append, Join, Insert };

enum class TweenEvent : uint8_t { Start, Update, StepComplete, Complete, Kill };

// An enumeration kept in one byte, so that the data of a frame update fits one cache line.
template <class E> struct Byte {
    uint8_t value = 0;
    Byte() = default;
    Byte(E e) : value(static_cast<uint8_t>(e)) {}
    operator E() const { return static_cast<E>(value); }
};

class TweenEngine {
public:
    static constexpr uint32_t kNone = 0xFFFFFFFFu;

    enum Flag : uint32_t {
        kLive = 1u << 0,    // allocated and not ended
        kStarted = 1u << 1, // began: start values captured, OnStart fired
        kPaused = 1u << 2,
        kIndependent = 1u << 4, // advances by unscaled time
        kRelative = 1u << 5,
        kNested = 1u << 6, // owned by a sequence
        kLocked = 1u << 7, // a sequence whose layout is fixed (it began)
        kRichText = 1u << 8,
        kWatch = 1u << 9, // has a subject or target whose liveness ends it
        kHasSetter = 1u << 10,
        kFreed = 1u << 11, // back in the pool (lets the sweep skip stale list entries)
        kOnStart = 1u << 12,
        kOnUpdate = 1u << 13,
        kOnStepComplete = 1u << 14,
        kOnComplete = 1u << 15,
        kOnKill = 1u << 16,
        kJoin = 1u << 17,   // nested, placed by Join (neither this nor kInsert: by Append)
        kInsert = 1u << 18, // nested, placed by Insert at `start`
    };

    // The data of the frame update, in one cache line (with a value tween's setter in the next).
    struct alignas(64) Node {
        // Seconds since start, delay included; < 0: not begun (top level: -1 - the frame made in).
        double time = -1;
        float duration = 0; // one loop (a sequence: its laid-out length)
        float delay = 0;
        int32_t loops = 1; // -1: endless
        uint32_t generation = 1;
        uint32_t flags = 0;
        TweenKind kind = TweenKind::Float;
        Byte<Ease> ease = Ease::Unset;
        Byte<LoopType> loopType = LoopType::Restart;
        uint8_t mode = 0;   // RotateMode of rotations, ScrambleMode of texts
        float from[4] = {}; // start value (captured when the tween begins, given for value tweens)
        float to[4] = {};   // end value (or offset when relative; the punch and its elasticity)
    };
    static_assert(sizeof(Node) == 64, "the update reads one cache line of a node");

    // What the slower paths read: the subject, ids, sequence links.
    struct Info {
        Object* subject = nullptr; // what the tween writes: transform, renderer, rect transform, label
        ObjectId subjectId;
        ObjectId target;        // for kill / complete by target and the liveness test
        ObjectId objectKey;     // SetId(object)
        uint32_t stringKey = 0; // SetId(text), interned; 0: none
        uint32_t parent = kNone, firstChild = kNone, next = kNone, prev = kNone; // sequence links
        float start = 0;      // position in the parent sequence (Insert: the requested one)
        int32_t ints[2] = {}; // int tweens: from, to; punches: vibrato; texts: the text buffer
    };

    struct Cold {
        Callback events[5]; // indexed by TweenEvent
        IntSetter intSetter;
    };

    // The engine of the current runtime (it resets itself when the runtime changed).
    static TweenEngine& Get();

    uint32_t Create(TweenKind kind, float duration, Object* subject);
    Tween Handle(uint32_t index) const;
    // The live node a handle names, or nullptr for a stale or empty handle.
    Node* Find(const Tween& tween);
    uint32_t IndexOf(const Tween& tween) { return Find(tween) ? tween.index : kNone; }
    Node& NodeAt(uint32_t index) { return chunks_[index >> kChunkShift]->lanes[index & kChunkMask].node; }
    Info& InfoAt(uint32_t index) { return chunks_[index >> kChunkShift]->info[index & kChunkMask]; }
    Cold& ColdAt(uint32_t index) { return chunks_[index >> kChunkShift]->cold[index & kChunkMask]; }
    FloatSetter& SetterAt(uint32_t index) {
        return chunks_[index >> kChunkShift]->lanes[index & kChunkMask].setter;
    }

    void SetEvent(uint32_t index, TweenEvent event, Callback callback);
    // Gives a text tween its end text (kept in a pool of buffers that keep their capacity).
    void SetText(uint32_t index, std::string_view text);
    void SetStringId(uint32_t index, std::string_view id);

    // Sequences. False (with an error line) when the element cannot be added.
    bool Add(uint32_t sequence, uint32_t element, Placement placement, float at);
    void AddInterval(uint32_t sequence, float seconds);
    void AddCallback(uint32_t sequence, Callback callback);

    void Kill(uint32_t index, bool complete);
    void SetPaused(uint32_t index, bool paused);
    bool IsPlaying(uint32_t index);
    float Duration(uint32_t index, bool includeLoops);
    float Elapsed(uint32_t index, bool includeLoops);

    // Tweens matching a string id (stringKey != 0) or an object (id or target).
    struct Filter {
        uint32_t stringKey = 0;
        ObjectId object;
    };
    bool MakeFilter(std::string_view id, Filter& out) const;
    bool MakeFilter(const Object* idOrTarget, Filter& out) const;
    int KillWhere(const Filter& filter, bool complete);
    bool Any(const Filter& filter);
    int KillAll(bool complete);
    int TotalActive() const { return liveTweens_ + liveSequences_; }
    void SetCapacity(int tweens, int sequences);

    // The frame hooks.
    void Update();
    // Ends every tween without callbacks (scene unload, a new runtime).
    void DropAll();

private:
    static constexpr uint32_t kChunkShift = 8;
    static constexpr uint32_t kChunkSize = 1u << kChunkShift;
    static constexpr uint32_t kChunkMask = kChunkSize - 1;
    // A node beside its setter: a running value tween reads these two cache lines and no others.
    struct Lane {
        Node node;
        FloatSetter setter;
    };
    struct Chunk {
        Lane lanes[kChunkSize];
        Info info[kChunkSize];
        Cold cold[kChunkSize];
    };
    // Callbacks may run while this is above zero; slots are only recycled at zero.
    class Busy {
    public:
        explicit Busy(TweenEngine& engine) : engine_(engine) { ++engine_.busy_; }
        ~Busy();
        Busy(const Busy&) = delete;
        Busy& operator=(const Busy&) = delete;

    private:
        TweenEngine& engine_;
    };
    struct Position {
        int64_t loop;
        double local; // < 0: before the start
        bool finished;
    };
    class IdTable {
    public:
        uint32_t Find(std::string_view id) const;
        uint32_t Intern(std::string_view id);

    private:
        static uint32_t Hash(std::string_view id);
        void Rehash(size_t slots);
        std::vector<std::string> names_;
        std::vector<uint32_t> slots_; // open addressing; 0 empty, else name index + 1
    };

    TweenEngine() = default;
    void Sync();
    uint32_t Allocate(TweenKind kind);
    void Grow();
    void Free(uint32_t index);
    void Sweep();
    void Count(const Node& node, int delta);

    void Render(uint32_t index, double prev, double now);
    void RenderTween(uint32_t index, double prev, double now);
    void RenderSequence(uint32_t index, double prev, double now);
    // Moves the elements of a sequence between two positions of its inner timeline.
    void RenderElements(uint32_t sequence, double from, double to);
    void Apply(uint32_t index, float progress, int64_t loop);
    void Capture(uint32_t index);
    void Fire(uint32_t index, TweenEvent event);
    void Finish(uint32_t index);
    void End(uint32_t index, bool callbacks);
    void Complete(uint32_t index);
    int Visit(uint32_t index, const Filter& filter, bool complete, bool killing);
    bool Matches(uint32_t index, const Filter& filter);
    bool WatchedAlive(uint32_t index);
    void Layout(uint32_t sequence, bool lock);
    int64_t EffectiveLoops(const Node& node) const;
    double Span(const Node& node) const;
    Position Locate(const Node& node, double time, int64_t loops) const;
    static int64_t LoopsDone(const Node& node, double time, int64_t loops);
    double Inner(const Node& sequence, int64_t loop, double local) const;

    std::vector<std::unique_ptr<Chunk>> chunks_;
    std::vector<uint32_t> active_; // top-level nodes in creation order (plus entries awaiting the sweep)
    std::vector<uint32_t> free_;
    std::vector<std::string> texts_; // end texts of text tweens
    std::vector<uint32_t> freeTexts_;
    IdTable ids_;
    std::string scratch_;
    int liveTweens_ = 0;
    int liveSequences_ = 0;
    int liveElements_ = 0; // intervals and callbacks of sequences
    int tweenCapacity_ = 200;
    int sequenceCapacity_ = 50;
    bool warned_ = false;
    bool dirty_ = false;
    int busy_ = 0;
    int muted_ = 0;
    uint64_t serial_ = 0;
    uint32_t random_ = 0x9E3779B9u;
};

} // namespace platform
