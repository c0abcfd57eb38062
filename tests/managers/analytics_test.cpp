// Level reports: what reaches the publisher client, the log lines, and the client's outbox.
#include "Project/Scripts/Analytics.h"
#include "Publisher/Pallix.h"
#include "platform/core/Application.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

using Project::Scripts::Analytics;

namespace {

class AnalyticsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Pallix::ResetForTests();
        char pattern[] = "/tmp/keyrings-analytics-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        platform::Application::persistentDataPath = dir;
    }
    void TearDown() override {
        platform::Application::persistentDataPath.clear();
        std::remove(platform::Files::Join(dir, Pallix::kOutboxName).c_str());
        std::remove(dir.c_str());
        Pallix::ResetForTests();
    }
    std::vector<nlohmann::json> OutboxLines() const {
        std::vector<nlohmann::json> lines;
        const auto text = platform::Files::ReadText(platform::Files::Join(dir, Pallix::kOutboxName));
        if (!text) return lines;
        size_t begin = 0;
        while (begin < text->size()) {
            const size_t end = text->find('\n', begin);
            lines.push_back(nlohmann::json::parse(text->substr(begin, end - begin), nullptr, false));
            if (end == std::string::npos) break;
            begin = end + 1;
        }
        return lines;
    }

    platform::Runtime runtime;
    platform::ScopedLogCapture log;
    std::string dir;
};

} // namespace

TEST_F(AnalyticsTest, FirstRunReportsLevelStartedOneAndLogsIt) {
    Analytics::Instance()->SendLevelStart(1);

    ASSERT_EQ(Pallix::Calls().size(), 1u);
    EXPECT_EQ(Pallix::Calls()[0].call, "LevelStarted");
    EXPECT_EQ(Pallix::Calls()[0].level, 1);
    EXPECT_FALSE(Pallix::Calls()[0].parameters.has_value());
    EXPECT_TRUE(log.Contains("XXXLevelStarted1", platform::LogLevel::Info));
}

TEST_F(AnalyticsTest, CollectedRewardReportsCompletionThenTheCompleteDataEvent) {
    // First level collected with a 5 x 6 grid, minimum key level 3 and 840 money.
    Analytics& analytics = *Analytics::Instance();
    analytics.SendLevelComplete(1);
    analytics.LevelDataOnPlayedLevel(2, 6, 5, 3, 840);

    const auto& calls = Pallix::Calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].call, "LevelCompleted");
    EXPECT_EQ(calls[0].level, 1);
    EXPECT_EQ(calls[1].call, "Event");
    EXPECT_EQ(calls[1].type, "CompleteData");
    EXPECT_EQ(calls[1].level, 2);
    ASSERT_TRUE(calls[1].parameters.has_value());
    const std::vector<std::pair<std::string, int32_t>> expected{
        {"Row Count", 6}, {"Column Count", 5}, {"Min Item Level", 3}, {"Currency", 840}};
    EXPECT_EQ(calls[1].parameters->IntValues(), expected);

    EXPECT_TRUE(log.Contains("XXXLevelCompleted1", platform::LogLevel::Info));
    // The data event writes no information line of its own.
    for (const auto& line : log.Lines()) {
        if (line.level == platform::LogLevel::Info) {
            EXPECT_EQ(line.text.find("CompleteData"), std::string::npos);
        }
    }
}

TEST_F(AnalyticsTest, EveryCallIsOneJsonLineInTheOutboxAndADebugLogLine) {
    Analytics& analytics = *Analytics::Instance();
    analytics.SendLevelStart(4);
    analytics.SendLevelComplete(4);
    analytics.LevelDataOnPlayedLevel(5, 4, 4, 1, -60);

    const auto lines = OutboxLines();
    ASSERT_EQ(lines.size(), 3u);
    for (const auto& line : lines)
        ASSERT_FALSE(line.is_discarded());
    EXPECT_EQ(lines[0]["call"], "LevelStarted");
    EXPECT_EQ(lines[0]["level"], 4);
    EXPECT_TRUE(lines[0]["params"].is_null());
    EXPECT_EQ(lines[1]["call"], "LevelCompleted");
    EXPECT_EQ(lines[2]["type"], "CompleteData");
    EXPECT_EQ(lines[2]["params"]["Currency"], -60);
    EXPECT_EQ(lines[2]["params"]["Row Count"], 4);

    int debugLines = 0;
    for (const auto& line : log.Lines())
        if (line.level == platform::LogLevel::Debug && line.text.rfind("Pallix ", 0) == 0) ++debugLines;
    EXPECT_EQ(debugLines, 3);
}

TEST_F(AnalyticsTest, UnwritableOutboxWarnsOnceAndNeverStopsTheGame) {
    // A data directory below a regular file can never be created.
    const std::string blocker = platform::Files::Join(dir, "file");
    ASSERT_TRUE(platform::Files::WriteText(blocker, "x"));
    platform::Application::persistentDataPath = platform::Files::Join(blocker, "data");

    Analytics::Instance()->SendLevelStart(1);
    Analytics::Instance()->SendLevelComplete(1);

    int warnings = 0;
    for (const auto& line : log.Lines())
        if (line.level == platform::LogLevel::Warning &&
            line.text.find("pallix-outbox.jsonl") != std::string::npos)
            ++warnings;
    EXPECT_EQ(warnings, 1);
    EXPECT_EQ(Pallix::Calls().size(), 2u); // still kept for the state dump
    EXPECT_TRUE(log.Contains("XXXLevelCompleted1"));
    std::remove(blocker.c_str());
}

TEST(Pallix, ParamsSetChainsAndASecondSetOfAKeyReplacesIt) {
    Pallix::Params params = Pallix::Params::New();
    params.Set("a", 1).Set("b", 2).Set("a", 3);
    const std::vector<std::pair<std::string, int32_t>> expected{{"a", 3}, {"b", 2}};
    EXPECT_EQ(params.IntValues(), expected);
}
