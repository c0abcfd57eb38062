// The game session (app/GameSession.h): what it sets up, that it undoes it in reverse (the scene
// ends before the store closes, so the scene's last writes are kept), its bounded records of a long
// session's sounds and haptics, and the frame pacing shared by the window and the browser.
#include "app/GameSession.h"

#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/debug/StateDump.h"
#include "platform/prefs/PlayerPrefs.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using frontend::FramePacer;
using frontend::GameSession;

// What happened to the store, in order, seen from outside it.
struct StoreEvents {
    std::vector<std::string> lines;
};

class NotingStore : public platform::MemoryPrefsStore {
public:
    explicit NotingStore(StoreEvents& events) : events_(events) {}
    ~NotingStore() override { events_.lines.push_back("closed"); }
    void Set(std::string_view key, const platform::PrefValue& value) override {
        events_.lines.push_back("set " + std::string(key));
        MemoryPrefsStore::Set(key, value);
    }

private:
    StoreEvents& events_;
};

// Saves when its object goes, as the game saves the board when the scene ends.
struct SavesOnDestroy : platform::Behaviour<SavesOnDestroy> {
    void OnDestroy() override { platform::PlayerPrefs::SetInt("savedAtTheEnd", 1); }
};

TEST(GameSession, SetsTheRunUpAndUndoesItInReverse) {
    StoreEvents events;
    platform::LogCapture log;
    {
        GameSession::Options options;
        options.seed = 5;
        options.store = std::make_unique<NotingStore>(events);
        options.dataDirectory = "/tmp/keyrings-session-test";
        options.dumpLog = &log;
        options.gameScenes = false;
        GameSession session(std::move(options));

        EXPECT_EQ(platform::Application::persistentDataPath, "/tmp/keyrings-session-test");
        EXPECT_EQ(platform::AudioListener::Backend(), &session.audio);
        EXPECT_EQ(platform::Haptics::Backend(), &session.haptics);
        EXPECT_TRUE(platform::StateDump::Build().contains("runtime"));
        platform::PlayerPrefs::SetInt("during", 2);
        platform::GameObject::Create("Board").AddComponent<SavesOnDestroy>();
        session.Runtime().Tick();
    }
    // The scene's last write reached the store before it closed; nothing of the session is left.
    EXPECT_EQ(events.lines, (std::vector<std::string>{"set during", "set savedAtTheEnd", "closed"}));
    EXPECT_EQ(platform::AudioListener::Backend(), nullptr);
    EXPECT_EQ(platform::Haptics::Backend(), nullptr);
    EXPECT_FALSE(platform::PlayerPrefs::HasKey("during")); // an empty store in memory now
    platform::Runtime next; // the game's sections, registered by earlier scenes, read a runtime
    EXPECT_FALSE(platform::StateDump::Build().contains("runtime"));
}

TEST(GameSession, KeepsTheLastSoundsAndHapticsOfALongSession) {
    constexpr int kPlayed = 100000;
    platform::LogCapture log;
    GameSession::Options options;
    options.dumpLog = &log;
    options.gameScenes = false;
    GameSession session(std::move(options));
    auto clip = std::make_shared<platform::AudioClip>();
    clip->name = "tap";
    clip->samples.assign(10, 0.5f);
    platform::AudioSource& source = platform::GameObject::Create("Sfx").AddComponent<platform::AudioSource>();
    session.Runtime().Tick();
    const size_t capacity = session.audio.played.capacity();
    for (int i = 0; i < kPlayed; ++i) {
        source.pitch = static_cast<float>(i);
        source.PlayOneShot(clip);
        platform::Haptics::Play(i % 2 ? platform::HapticType::Light : platform::HapticType::Success);
    }

    // At least the last kKept of each, at most kLimit, the newest last, in the room of the start.
    const auto& sounds = session.audio.played;
    EXPECT_GE(sounds.size(), platform::AudioRecorder::kKept);
    EXPECT_LE(sounds.size(), platform::AudioRecorder::kLimit);
    EXPECT_EQ(session.audio.received, static_cast<size_t>(kPlayed));
    EXPECT_EQ(sounds.front().pitch, static_cast<float>(kPlayed - static_cast<int>(sounds.size())));
    EXPECT_EQ(sounds.back().pitch, static_cast<float>(kPlayed - 1));
    EXPECT_EQ(sounds.capacity(), capacity);
    const auto& haptics = session.haptics.played;
    EXPECT_GE(haptics.size(), platform::HapticRecorder::kKept);
    EXPECT_LE(haptics.size(), platform::HapticRecorder::kLimit);
    EXPECT_EQ(session.haptics.received, static_cast<size_t>(kPlayed));
    EXPECT_EQ(haptics.back(), platform::HapticType::Light);
    EXPECT_EQ(haptics[haptics.size() - 2], platform::HapticType::Success);

    // The state dump shows the same bounded record.
    const nlohmann::json dump = platform::StateDump::Build();
    EXPECT_EQ(dump["sounds"]["played"].size(), sounds.size());
    EXPECT_EQ(dump["sounds"]["played"].back()["pitch"], static_cast<float>(kPlayed - 1));
    EXPECT_EQ(dump["haptics"]["played"].size(), haptics.size());
}

TEST(FramePacer, KeepsTheCadenceAndStartsAfreshAfterAStall) {
    constexpr double kRate = 30, kInterval = 1 / kRate;
    FramePacer pacer;
    EXPECT_TRUE(pacer.Due(123)); // the first frame, whenever it comes
    EXPECT_DOUBLE_EQ(pacer.Next(0, kRate), kInterval);
    const struct {
        const char* name;
        double now;
        bool due;
    } early[] = {
        {"half an interval on", kInterval / 2, false},
        {"just before the slack", kInterval - FramePacer::kSlack - 0.001, false},
        {"within the slack", kInterval - FramePacer::kSlack / 2, true},
        {"late", kInterval + 0.01, true},
    };
    for (const auto& c : early)
        EXPECT_EQ(pacer.Due(c.now), c.due) << c.name;
    // A frame that runs late keeps the cadence: the next is due two intervals from the start.
    EXPECT_DOUBLE_EQ(pacer.Next(kInterval + 0.01, kRate), 2 * kInterval);
    // A frame more than kBehind late starts afresh: due at once, then an interval apart.
    EXPECT_DOUBLE_EQ(pacer.Next(1.0, kRate), 1.0);
    EXPECT_DOUBLE_EQ(pacer.Next(1.0, kRate), 1.0 + kInterval);
}

TEST(FramePacer, DeltaIsNeverNegativeNorLongerThanTheLongestFrame) {
    EXPECT_EQ(FramePacer::Delta(-0.5), 0.0f);
    EXPECT_EQ(FramePacer::Delta(0.02), 0.02f);
    EXPECT_EQ(FramePacer::Delta(30.0), static_cast<float>(FramePacer::kLongestFrame));
}

} // namespace
