/*
 * Loads the save into a map at construction, answers reads from that map and records the names of
 * changed keys until a flush commits them. Opening ends in one of three states: a writable
 * database, no database but permission to try again, or no database and no further attempts.
 * mayReopen_ separates the last two and guards a file whose contents were never loaded from being
 * overwritten. A commit takes each key's state at flush time, not the history of its changes.
 */
#include "platform/store/KeyValueStore.h"

#include "platform/log/DebugLog.h"
#include "platform/store/SaveDatabase.h"

#include <cerrno>
#include <ctime>
#include <system_error>
#include <vector>

namespace platform {
namespace {

namespace fs = std::filesystem;

// SQLite keeps these next to the save file; they belong to it and move with it.
constexpr const char* kCompanionSuffixes[] = {"-wal", "-shm", "-journal"};

std::string timeStamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// Looks at the link itself, so a dangling symbolic link counts as existing and its name is not
// taken for free.
bool pathExists(const fs::path& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

// Renames the file (and its companions) to "<file>.unreadable-<time>[-n]".
// Returns the new name, or an empty path with a reason when the rename failed.
fs::path moveAside(const fs::path& file, std::string& error) {
    std::string base = file.string() + ".unreadable-" + timeStamp();
    fs::path target = base;
    // Two moves within the same second would get the same name; the second gets "-2", the next
    // "-3".
    for (int n = 2; pathExists(target); ++n) target = base + "-" + std::to_string(n);

    std::error_code ec;
    fs::rename(file, target, ec);
    if (ec) {
        error = ec.message();
        return {};
    }
    // Companions follow only once the main file has moved, so a failed rename leaves the set
    // together. They take the new base name plus their suffix, because SQLite finds them by name,
    // and one left behind would sit beside the fresh database. A companion that fails to move does
    // not undo the rest.
    for (const char* suffix : kCompanionSuffixes) {
        fs::path companion = file.string() + suffix;
        if (pathExists(companion)) fs::rename(companion, target.string() + suffix, ec);
    }
    return target;
}

// The reason for the player, from the failing system call where there was one.
std::string plainReason(const SaveDatabase::Failure& failure) {
    // The system error is the more exact source, so it is judged first; the message text is
    // searched only when the code is none of these. SQLite's "database or disk is full", for
    // example, is caught by the word "full".
    switch (failure.systemError) {
        case ENOSPC:
        case EDQUOT: return "the disk is full";
        case EROFS: return "the save folder is read-only";
        case EACCES:
        case EPERM: return "the save may not be written (no permission)";
        default: break;
    }
    if (failure.detail.find("full") != std::string::npos) return "the disk is full";
    if (failure.detail.find("readonly") != std::string::npos || failure.detail.find("cannot be written") != std::string::npos)
        return "the save file cannot be written";
    return "the save file cannot be written (" + failure.detail + ")";
}

}  // namespace

KeyValueStore::KeyValueStore(std::filesystem::path file) : file_(std::move(file)) {
    openOrRecover();
}

// Defined here because the header only forward-declares SaveDatabase, and unique_ptr needs the
// complete type to delete it.
KeyValueStore::~KeyValueStore() = default;

// Tries in turn to open for writing, to read without writing, and to move the file aside. Moving
// is kept for damage, so a full disk or missing permission never costs the player a healthy save.
void KeyValueStore::openOrRecover() {
    std::error_code ec;
    if (file_.has_parent_path()) fs::create_directories(file_.parent_path(), ec);

    int skipped = 0;
    SaveDatabase::Failure failure;
    database_ = SaveDatabase::open(file_, values_, skipped, failure);
    if (database_) {
        if (skipped > 0)
            DebugLog::warning("Save file " + file_.string() + ": ignored " + std::to_string(skipped) +
                              " entries that are not a 32-bit integer or a text");
        return;
    }
    // Drops whatever a failed open may have loaded before it stopped.
    values_.clear();

    if (!pathExists(file_)) {
        DebugLog::error("Save file " + file_.string() + " cannot be created (" + failure.detail +
                        "); the game starts with default values and cannot save them");
        notSavingReason_ = plainReason(failure);
        // With no file there is nothing to overwrite, so a later flush may try to create it.
        mayReopen_ = true;
        return;
    }
    // A folder under the save's name can never be opened as a database, so it is moved aside like
    // a damaged file.
    const bool damaged = failure.damaged || fs::is_directory(file_, ec);
    if (!damaged) {
        SaveDatabase::Failure readFailure;
        if (SaveDatabase::read(file_, values_, skipped, readFailure)) {
            DebugLog::error("Save file " + file_.string() + " cannot be written (" + failure.detail +
                            "); the game plays from it without saving and leaves it as it is");
            notSavingReason_ = plainReason(failure);
            // The map now holds the file's own values, so writing changes on top of them later
            // loses nothing.
            mayReopen_ = true;
            return;
        }
        values_.clear();
        // The contents exist but are unknown here. mayReopen_ stays false, so every flush fails
        // rather than mixing values based on defaults into that save.
        if (!readFailure.damaged) {
            DebugLog::error("Save file " + file_.string() + " cannot be read (" + readFailure.detail +
                            "); it is left as it is and the game starts with default values without saving");
            notSavingReason_ = plainReason(failure);
            return;
        }
        // The read found damage that the open had not reported; its detail is the one to log.
        failure = readFailure;
    }
    moveAsideAndStartEmpty(failure.detail);
}

void KeyValueStore::moveAsideAndStartEmpty(const std::string& error) {
    std::string moveError;
    fs::path aside = moveAside(file_, moveError);
    // The unusable file still occupies the path, so mayReopen_ stays false and the store remains
    // in memory.
    if (aside.empty()) {
        DebugLog::error("Save file " + file_.string() + " cannot be used (" + error +
                        ") nor moved aside (" + moveError +
                        "); the game starts with default values and cannot save them");
        notSavingReason_ = "the damaged save file cannot be moved aside";
        values_.clear();
        return;
    }
    // Set before the second open, so callers learn where the old save went even if no new one can
    // be created.
    setAsideFile_ = aside;
    values_.clear();
    int skipped = 0;
    SaveDatabase::Failure retryFailure;
    database_ = SaveDatabase::open(file_, values_, skipped, retryFailure);
    if (!database_) {
        values_.clear();
        DebugLog::error("Save file " + file_.string() + " cannot be used (" + error + "); moved it to " +
                        aside.string() + ", but a new save file cannot be created either (" +
                        retryFailure.detail + "); the game starts with default values and cannot save them");
        notSavingReason_ = plainReason(retryFailure);
        // The old file has left the path, so a later flush can create a new one without harming
        // it.
        mayReopen_ = true;
        return;
    }
    DebugLog::error("Save file " + file_.string() + " cannot be used (" + error + "); moved it to " +
                    aside.string() + " and started with default values");
}

// Called only from flush, and only while mayReopen_ is set. The values loaded from disk are
// discarded, since the map may hold newer ones; pending keys stay in changedKeys_ for flush to
// commit. On failure mayReopen_ stays true, so the next flush tries again.
bool KeyValueStore::reopenForWriting() {
    SaveDatabase::Values onDisk;
    int skipped = 0;
    SaveDatabase::Failure failure;
    database_ = SaveDatabase::open(file_, onDisk, skipped, failure);
    if (!database_) {
        notSavingReason_ = plainReason(failure);
        return false;
    }
    DebugLog::info("Save file " + file_.string() + " can be written again");
    mayReopen_ = false;
    return true;
}

std::int32_t KeyValueStore::getInt(std::string_view key, std::int32_t defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    // get_if gives null when the key holds the other type, which leads to the default.
    const auto* number = std::get_if<std::int32_t>(&it->second);
    return number ? *number : defaultValue;
}

std::string KeyValueStore::getString(std::string_view key, std::string_view defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::string(defaultValue);
    const auto* text = std::get_if<std::string>(&it->second);
    return text ? *text : std::string(defaultValue);
}

void KeyValueStore::setInt(std::string_view key, std::int32_t value) {
    auto it = values_.find(key);
    if (it == values_.end()) {
        values_.emplace(std::string(key), value);
    } else {
        // Assigning to the variant also switches its type, so a key that held a text now holds an
        // integer.
        it->second = value;
    }
    markChanged(key);
}

void KeyValueStore::setString(std::string_view key, std::string_view value) {
    auto it = values_.find(key);
    if (it == values_.end()) {
        values_.emplace(std::string(key), std::string(value));
    } else {
        it->second = std::string(value);
    }
    markChanged(key);
}

bool KeyValueStore::hasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}

void KeyValueStore::deleteKey(std::string_view key) {
    auto it = values_.find(key);
    // An absent key is not marked, so deleting it causes no commit.
    if (it == values_.end()) return;
    values_.erase(it);
    markChanged(key);
}

// Records only the name. Setting a key to 1, then to 2, then deleting it leaves one entry, which
// flush turns into a single deletion.
void KeyValueStore::markChanged(std::string_view key) {
    if (changedKeys_.find(key) == changedKeys_.end()) changedKeys_.emplace(key);
}

bool KeyValueStore::flush() {
    // Reopening is attempted only without a database and with mayReopen_ set. This comes before
    // the check for pending keys, so a store that cannot save returns false even with nothing to
    // write.
    if (!database_ && (!mayReopen_ || !reopenForWriting())) return false;
    if (changedKeys_.empty()) return true;

    std::vector<SaveDatabase::Change> changes;
    changes.reserve(changedKeys_.size());
    for (const std::string& key : changedKeys_) {
        auto it = values_.find(key);
        const bool stored = it != values_.end() && memoryOnlyKeys_.count(key) == 0;
        // A null value asks for the key's removal, for deleted and memory-only keys alike. The
        // pointers lead into values_, which must not change until the commit returns.
        changes.push_back({key, stored ? &it->second : nullptr});
    }
    SaveDatabase::Failure failure;
    if (!database_->commit(changes, failure)) {
        DebugLog::error("Save file " + file_.string() + " could not be written (" + failure.detail +
                        "); the changes stay in memory and are written with the next save");
        // Returning before changedKeys_ is cleared keeps every change pending for the next flush.
        notSavingReason_ = plainReason(failure);
        return false;
    }
    // Cleared before the hook runs, so a hook that flushes again without new changes returns at
    // once instead of recursing.
    changedKeys_.clear();
    notSavingReason_.clear();
    if (onCommitted_) onCommitted_();
    return true;
}

// Replaces any earlier set. Values stay readable through the getters, but a stored copy leaves the
// file only with the next successful flush. A key dropped from the set is not marked, so it is not
// written until it changes again.
void KeyValueStore::keepInMemoryOnly(std::set<std::string, std::less<>> keys) {
    memoryOnlyKeys_ = std::move(keys);
    for (const std::string& key : memoryOnlyKeys_) markChanged(key);  // so that a stored copy goes
}

// Can turn from false to true during a run, when a flush manages to reopen the file.
bool KeyValueStore::persistent() const {
    return database_ != nullptr;
}

}  // namespace platform
