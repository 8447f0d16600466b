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

    // Opens or creates the file, checks its integrity and reads every entry into `values`.
    // Returns nullptr with a reason in `error` when the file cannot be used. `skipped`
    // counts entries of an unexpected type or range, which are left out.
    static std::unique_ptr<SaveDatabase> open(const std::filesystem::path& file, Values& values,
                                              int& skipped, std::string& error);
    ~SaveDatabase();
    SaveDatabase(const SaveDatabase&) = delete;
    SaveDatabase& operator=(const SaveDatabase&) = delete;

    // Applies all changes in one transaction; on failure nothing is applied.
    bool commit(const std::vector<Change>& changes, std::string& error);

private:
    SaveDatabase() = default;
    bool prepareStatements(std::string& error);
    bool loadAll(Values& values, int& skipped, std::string& error);
    bool execute(const char* sql, std::string& error);
    bool applyChange(const Change& change, std::string& error);

    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* remove_ = nullptr;
};

}  // namespace platform
