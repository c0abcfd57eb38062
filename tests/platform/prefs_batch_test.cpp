// PlayerPrefs::Batch: the outermost batch opens and closes one batch of the store, also across a
// change of store.
#include "platform/prefs/PlayerPrefs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::MemoryPrefsStore;
using platform::PlayerPrefs;

// A memory store that writes down the batch calls and the writes it gets.
class JournalStore : public MemoryPrefsStore {
public:
    // The journal is a reference to the test's own vector, so its entries can still be read after
    // PlayerPrefs has let go of the store.
    explicit JournalStore(std::vector<std::string>& journal) : journal_(journal) {}
    void Set(std::string_view key, const platform::PrefValue& value) override {
        journal_.push_back("set " + std::string(key));
        MemoryPrefsStore::Set(key, value);
    }
    void BeginBatch() override { journal_.push_back("begin"); }
    void EndBatch() override { journal_.push_back("end"); }

private:
    std::vector<std::string>& journal_;
};

class PrefsBatch : public ::testing::Test {
protected:
    // PlayerPrefs is reached through static calls, so the store would otherwise stay installed
    // after the test. TearDown runs before the fixture's members are destroyed, while journal is
    // still alive.
    void TearDown() override { PlayerPrefs::SetStore(nullptr); }
    std::vector<std::string> journal;
};

TEST_F(PrefsBatch, NestedBatchesMakeOneBatchOfTheStore) {
    PlayerPrefs::SetStore(std::make_unique<JournalStore>(journal));
    {
        PlayerPrefs::Batch outer;
        PlayerPrefs::SetInt("Currency", 5);
        {
            // Opening and closing the inner batch must leave no entry: an "end" here would split
            // the outer batch and leave Tutorial outside it.
            PlayerPrefs::Batch inner; // SaveData inside a caller's batch
            PlayerPrefs::SetInt("Level", 2);
        }
        PlayerPrefs::SetInt("Tutorial", 1);
    }
    // Written after the outer batch has closed, so it must follow "end" with no new "begin".
    PlayerPrefs::SetInt("Sounds", 0);
    EXPECT_EQ(journal, (std::vector<std::string>{"begin", "set Currency", "set Level", "set Tutorial", "end",
                                                 "set Sounds"}));
}

TEST_F(PrefsBatch, AStoreInstalledDuringABatchJoinsIt) {
    std::vector<std::string> second;
    PlayerPrefs::SetStore(std::make_unique<JournalStore>(journal));
    {
        PlayerPrefs::Batch batch;
        PlayerPrefs::SetInt("Currency", 5);
        // The swap has to close the batch on the old store and open one on the new store before
        // Level is written. When the batch object goes out of scope, its "end" goes to the second
        // store alone.
        PlayerPrefs::SetStore(std::make_unique<JournalStore>(second));
        PlayerPrefs::SetInt("Level", 2);
    }
    EXPECT_EQ(journal, (std::vector<std::string>{"begin", "set Currency", "end"}));
    EXPECT_EQ(second, (std::vector<std::string>{"begin", "set Level", "end"}));
}

} // namespace
