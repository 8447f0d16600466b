#pragma once
// Each account's progress (levels unlocked, best step counts, skins), the wins and skips it
// reported with their first answers, and the fewest moves of all players on each level.

#include "server/database/Database.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace server {

class LevelCatalogue;

struct AccountProgress {
    std::int32_t unlocked = 1;
    std::int64_t skinsOwned = 1;  // bit k: skin k, bought or brought by the first merge
    std::int32_t skinWorn = 0;
    bool joined = false;  // a device's progress was merged once: later claims of skins are not taken
    std::vector<std::int32_t> bests;  // one a level of the catalogue, 0 = none on its grid
    std::vector<bool> replayed;       // the account won this grid by a replayed win
};

inline bool ownsSkin(const AccountProgress& progress, std::int64_t skin) {
    return skin >= 0 && skin < 63 && (progress.skinsOwned & (std::int64_t{1} << skin)) != 0;
}

struct LevelRecord {
    std::int32_t fewest = 0;  // 0: nobody solved this grid yet
    std::int32_t solvers = 0;
};

class ProgressStore {
public:
    ProgressStore(Database& database, const LevelCatalogue& catalogue) : database_(database), catalogue_(catalogue) {}

    // The account's progress, with its row locked against other writers until the transaction
    // ends. Bests made on another grid of a level read as none.
    AccountProgress lock(std::int64_t userId, std::int64_t now);
    // Writes what changed from `before` to `after`.
    void save(std::int64_t userId, const AccountProgress& before, const AccountProgress& after);
    // The same for the account's row alone (levels unlocked, skins, joined), without the bests:
    // for the gold changes that buy a skin or give it back.
    static AccountProgress lockRow(Database& database, std::int64_t userId, std::int64_t now);
    static void saveRow(Database& database, std::int64_t userId, const AccountProgress& before,
                        const AccountProgress& after);

    // Claims a report's attempt id for a level: true for a new one, false when the account
    // reported it before (its first answer is then `answer`).
    bool claimReport(std::int64_t userId, std::string_view attempt, int level, std::int64_t now);
    std::optional<std::string> reportAnswer(std::int64_t userId, std::string_view attempt);
    void setReportAnswer(std::int64_t userId, std::string_view attempt, std::string_view answer);

    // Counts a replayed win in the level's record: fewest moves, and one more solver when the
    // account had never won this grid by a replayed win.
    LevelRecord recordWin(int level, std::int32_t steps, bool firstWinOfAccount);
    std::vector<LevelRecord> records();

private:
    Database& database_;
    const LevelCatalogue& catalogue_;
};

}  // namespace server
