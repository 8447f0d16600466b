#pragma once
// Persistent key-value store of 32-bit integers and texts, kept in one SQLite file.
//
// Memory is the truth: every get and set works on the in-memory copy, and only flush()
// writes to disk, committing every key changed or deleted since the last flush in one
// transaction. Changes that were never flushed are gone at the next start.
//
// Each key holds one value with its type. Setting a key replaces its value and type;
// reading a key as the other type returns the default, as if it were absent.
//
// A save file that SQLite reports as damaged (or that is no save of ours) is moved aside
// (renamed with a time stamp, never deleted), one line is logged and the store starts empty.
// A healthy file that cannot be written now (a full disk, a read-only folder, an I/O error)
// stays where it is: its values are read and the store runs without saving, each flush
// trying again to open it for writing. A file that cannot even be read is left alone and the
// store starts empty without ever writing over it. If not even a fresh file can be created
// the store keeps working in memory and flush() returns false.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <variant>

namespace platform {

class SaveDatabase;

class KeyValueStore {
public:
    // Opens or creates the save file; creates missing parent folders.
    explicit KeyValueStore(std::filesystem::path file);
    // Closes the file without flushing.
    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    std::int32_t getInt(std::string_view key, std::int32_t defaultValue) const;
    std::string getString(std::string_view key, std::string_view defaultValue) const;
    void setInt(std::string_view key, std::int32_t value);
    void setString(std::string_view key, std::string_view value);
    // True for a key of either type.
    bool hasKey(std::string_view key) const;
    void deleteKey(std::string_view key);

    // Commits all changed and deleted keys in one durable transaction. Returns false (and
    // keeps the changes pending for the next flush) when the file cannot be written.
    bool flush();
    // Keys whose values live in memory only: never written, and a copy found in the file is
    // removed with the next flush (the web build keeps passwords out of the browser's storage).
    void keepInMemoryOnly(std::set<std::string, std::less<>> keys);

    // Runs after every flush that committed changes (the web build hands the file on to the
    // browser's storage there).
    void onCommitted(std::function<void()> hook) { onCommitted_ = std::move(hook); }

    // False when the store runs in memory only because no save file could be used.
    bool persistent() const;
    // In plain words why saves are not written ("the disk is full"), from the start or the
    // last flush; empty while they are.
    const std::string& notSavingReason() const { return notSavingReason_; }
    const std::filesystem::path& file() const { return file_; }
    // Where an unusable save file was moved at start-up; empty when none was.
    const std::filesystem::path& setAsideFile() const { return setAsideFile_; }

private:
    using Value = std::variant<std::int32_t, std::string>;

    void openOrRecover();
    // Reads a healthy file that cannot be written now; false when it cannot be read either.
    bool readWithoutSaving(std::string& error, bool& damaged);
    void moveAsideAndStartEmpty(const std::string& error);
    // Opens the file for writing again after a start without saving.
    bool reopenForWriting();
    void markChanged(std::string_view key);

    std::filesystem::path file_;
    std::filesystem::path setAsideFile_;
    std::unique_ptr<SaveDatabase> database_;
    bool mayReopen_ = false;  // the values came from the file, or there was none: writing is safe
    std::string notSavingReason_;
    std::map<std::string, Value, std::less<>> values_;
    std::set<std::string, std::less<>> changedKeys_;
    std::function<void()> onCommitted_;
    std::set<std::string, std::less<>> memoryOnlyKeys_;
};

}  // namespace platform
