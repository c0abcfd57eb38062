// LocalStoragePrefsStore: the preference store of the browser build, kept in localStorage.
//
// Each preference is one localStorage entry under the preference's own key (the keys of the
// native store: "Currency", "Circle0Values", ...). The value text starts with a type tag:
//   "i:" and a decimal 32-bit integer   Currency      -> "i:250"
//   "s:" and the text                   Circle0Values -> "s:AQMAAAD/////BQAAAA=="
//   "b:" and standard Base64            a string that is not valid UTF-8, which the page's
//                                       UTF-16 strings could not hold unchanged
// Arrays and booleans are encoded above the store (PlayerPrefs), as in every build.
// Entries without a tag belong to other code on the same origin: they are never read, listed or
// deleted. A tagged entry whose value does not parse is ours but damaged: it reads as absent,
// with a warning, and DeleteAll removes it.
//
// Every value is read when the store opens; Get and Keys answer from memory. A write reaches
// localStorage before the call returns, and localStorage keeps it across reloads and a closed
// tab. A write the browser refuses (storage full, storage turned off) is logged as an error and
// holds for the session. One tab at a time: another tab's writes are not seen until a reload.
//
// Batches (BeginBatch to EndBatch, a save of the whole board) are kept whole or not at all,
// though localStorage writes one entry at a time: EndBatch first writes every change of the
// batch as one journal entry under kJournalKey ("j:" and a JSON list of [key, text or null]),
// then makes the changes and removes the journal. A store that opens on a journal (the tab died
// in between) makes its changes first. kJournalKey is therefore not a preference key.
#pragma once

#include "web/src/BrowserStorage.h"

#include "platform/prefs/PrefsStore.h"

#include <map>
#include <memory>

namespace web {

class LocalStoragePrefsStore : public platform::PrefsStore {
public:
    // With storage that cannot be read at all, logs a warning and keeps everything in memory.
    explicit LocalStoragePrefsStore(std::unique_ptr<BrowserStorage> storage);

    std::optional<platform::PrefValue> Get(std::string_view key) const override;
    void Set(std::string_view key, const platform::PrefValue& value) override;
    void Delete(std::string_view key) override;
    void DeleteAll() override;
    std::vector<std::string> Keys() const override;
    void BeginBatch() override;
    void EndBatch() override;

    static constexpr std::string_view kJournalKey = "KeyRings.batch";

    // False when the browser's storage could not be read: nothing is saved this session.
    bool Persistent() const { return storage_ != nullptr; }

    // The stored text of a value.
    static std::string Encode(const platform::PrefValue& value);
    enum class Decoded { Value, NotOurs, Damaged };
    // Reads a stored text into `out`: Value, NotOurs (no tag) or Damaged (a tag, a bad value).
    static Decoded Decode(std::string_view text, platform::PrefValue& out);

private:
    using Change = std::optional<std::string>; // the stored text, or nothing for a removal
    // Makes one change in the storage; false (logged, naming `what`) when the browser refused it.
    bool Apply(std::string_view key, const Change& change, std::string_view what);
    // Finishes a batch that a journal left behind.
    void Recover(const std::string& journal);

    std::unique_ptr<BrowserStorage> storage_; // null when unusable
    platform::MemoryPrefsStore cache_;
    bool batching_ = false;
    std::map<std::string, Change, std::less<>> pending_; // the open batch's changes, by key
};

} // namespace web
