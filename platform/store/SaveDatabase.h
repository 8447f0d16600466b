#pragma once
// The SQLite file behind KeyValueStore: one table of keys with an integer or text value.
// Opened in WAL mode with synchronous=FULL, so a commit is atomic (a crash at any moment
// leaves the previous or the new save, never a mix) and durable (it survives a power cut
// once commit() has returned: the WAL is synced at every commit, not only at checkpoints).

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

class SaveDatabase {
public:
    using Value = std::variant<std::int32_t, std::string>;
    using Values = std::map<std::string, Value, std::less<>>;

    // One changed key: its new value, or nullptr when the key was deleted.
    struct Change {
        std::string_view key;
        const Value* value = nullptr;
    };

    // Why the file could not be used or written.
    struct Failure {
        std::string detail;    // what SQLite said
        bool damaged = false;  // SQLite reports the file as damaged, or it is no save of ours
        int systemError = 0;   // errno of the system call that failed, 0 when none did
    };

    // Opens or creates the file, checks its integrity and reads every entry into `values`.
    // Returns nullptr with the reason when the file cannot be used for saving. `skipped`
    // counts entries of an unexpected type or range, which are left out.
    static std::unique_ptr<SaveDatabase> open(const std::filesystem::path& file, Values& values,
                                              int& skipped, Failure& failure);
    // Reads every entry of an existing file and writes nothing, not even SQLite's companion
    // files where the folder or the disk cannot take them.
    static bool read(const std::filesystem::path& file, Values& values, int& skipped, Failure& failure);
    ~SaveDatabase();
    SaveDatabase(const SaveDatabase&) = delete;
    SaveDatabase& operator=(const SaveDatabase&) = delete;

    // Applies all changes in one transaction; on failure nothing is applied.
    bool commit(const std::vector<Change>& changes, Failure& failure);

private:
    SaveDatabase() = default;
    // Fills in what the last failing call on the connection left.
    void describeFailure(const char* what, Failure& failure) const;
    // The integrity check and every entry, on an open connection.
    bool checkAndLoad(Values& values, int& skipped, Failure& failure);
    bool prepareStatements(Failure& failure);
    bool loadAll(Values& values, int& skipped, Failure& failure);
    bool execute(const char* sql, Failure& failure);
    bool applyChange(const Change& change, Failure& failure);

    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* remove_ = nullptr;
};

}  // namespace platform
