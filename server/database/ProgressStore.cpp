#include "server/database/ProgressStore.h"

#include "server/progress/LevelCatalogue.h"

namespace server {

AccountProgress ProgressStore::lockRow(Database& database, std::int64_t userId, std::int64_t now) {
    database.prepare("INSERT INTO progress (user_id, updated_at) VALUES (?1, ?2) ON CONFLICT (user_id) DO NOTHING")
        .bind(1, userId)
        .bind(2, now)
        .run();
    // An update takes PostgreSQL's row lock; SQLite's write transaction holds the file already.
    Statement touch = database.prepare(
        "UPDATE progress SET updated_at = ?2 WHERE user_id = ?1 RETURNING unlocked, skins_owned, skin_worn, joined");
    touch.bind(1, userId).bind(2, now);
    AccountProgress progress;
    if (touch.step()) {
        progress.unlocked = static_cast<std::int32_t>(touch.integer(0));
        progress.skinsOwned = touch.integer(1);
        progress.skinWorn = static_cast<std::int32_t>(touch.integer(2));
        progress.joined = touch.integer(3) != 0;
        touch.run();
    }
    return progress;
}

AccountProgress ProgressStore::lock(std::int64_t userId, std::int64_t now) {
    AccountProgress progress = lockRow(database_, userId, now);
    const std::size_t count = static_cast<std::size_t>(catalogue_.size());
    progress.bests.assign(count, 0);
    progress.replayed.assign(count, false);
    Statement bests = database_.prepare("SELECT level, grid, steps, replayed FROM level_bests WHERE user_id = ?1");
    bests.bind(1, userId);
    while (bests.step()) {
        std::int64_t level = bests.integer(0);
        if (level < 0 || level >= catalogue_.size()) continue;
        if (bests.text(1) != catalogue_.fingerprint(static_cast<int>(level))) continue;
        progress.bests[static_cast<std::size_t>(level)] = static_cast<std::int32_t>(bests.integer(2));
        progress.replayed[static_cast<std::size_t>(level)] = bests.integer(3) != 0;
    }
    return progress;
}

void ProgressStore::saveRow(Database& database, std::int64_t userId, const AccountProgress& before,
                            const AccountProgress& after) {
    if (after.unlocked != before.unlocked || after.skinsOwned != before.skinsOwned ||
        after.skinWorn != before.skinWorn || after.joined != before.joined)
        database
            .prepare("UPDATE progress SET unlocked = ?2, skins_owned = ?3, skin_worn = ?4, joined = ?5 WHERE user_id = ?1")
            .bind(1, userId)
            .bind(2, std::int64_t{after.unlocked})
            .bind(3, after.skinsOwned)
            .bind(4, std::int64_t{after.skinWorn})
            .bind(5, std::int64_t{after.joined ? 1 : 0})
            .run();
}

void ProgressStore::save(std::int64_t userId, const AccountProgress& before, const AccountProgress& after) {
    saveRow(database_, userId, before, after);
    for (std::size_t level = 0; level < after.bests.size(); ++level) {
        if (after.bests[level] == before.bests[level] && after.replayed[level] == before.replayed[level]) continue;
        if (after.bests[level] == 0) continue;
        database_
            .prepare(
                "INSERT INTO level_bests (user_id, level, grid, steps, replayed) VALUES (?1, ?2, ?3, ?4, ?5) "
                "ON CONFLICT (user_id, level) DO UPDATE SET grid = excluded.grid, steps = excluded.steps, "
                "replayed = excluded.replayed")
            .bind(1, userId)
            .bind(2, static_cast<std::int64_t>(level))
            .bind(3, catalogue_.fingerprint(static_cast<int>(level)))
            .bind(4, std::int64_t{after.bests[level]})
            .bind(5, std::int64_t{after.replayed[level] ? 1 : 0})
            .run();
    }
}

bool ProgressStore::claimReport(std::int64_t userId, std::string_view attempt, int level, std::int64_t now) {
    // A second copy of the same report waits here on PostgreSQL until the first one's
    // transaction ends, then finds its row.
    Statement insert = database_.prepare(
        "INSERT INTO level_reports (user_id, attempt, level, answer, at) VALUES (?1, ?2, ?3, '', ?4) "
        "ON CONFLICT (user_id, attempt) DO NOTHING RETURNING level");
    insert.bind(1, userId).bind(2, attempt).bind(3, std::int64_t{level}).bind(4, now);
    bool claimed = insert.step();
    if (claimed) insert.run();
    return claimed;
}

std::optional<std::string> ProgressStore::reportAnswer(std::int64_t userId, std::string_view attempt) {
    Statement query = database_.prepare("SELECT answer FROM level_reports WHERE user_id = ?1 AND attempt = ?2");
    query.bind(1, userId).bind(2, attempt);
    if (!query.step()) return std::nullopt;
    return query.text(0);
}

void ProgressStore::setReportAnswer(std::int64_t userId, std::string_view attempt, std::string_view answer) {
    database_.prepare("UPDATE level_reports SET answer = ?3 WHERE user_id = ?1 AND attempt = ?2")
        .bind(1, userId)
        .bind(2, attempt)
        .bind(3, answer)
        .run();
}

LevelRecord ProgressStore::recordWin(int level, std::int32_t steps, bool firstWinOfAccount) {
    // Most wins change no record: those only read it, and take no lock on the row that all
    // accounts share.
    Statement current = database_.prepare("SELECT fewest, solvers FROM level_records WHERE level = ?1 AND grid = ?2");
    current.bind(1, std::int64_t{level}).bind(2, catalogue_.fingerprint(level));
    if (current.step()) {
        LevelRecord record{static_cast<std::int32_t>(current.integer(0)), static_cast<std::int32_t>(current.integer(1))};
        current.run();
        if (!firstWinOfAccount && steps >= record.fewest) return record;
    }
    const char* fewer = database_.engine() == DatabaseEngine::Sqlite ? "min" : "LEAST";
    Statement upsert = database_.prepare(
        std::string("INSERT INTO level_records (level, grid, fewest, solvers) VALUES (?1, ?2, ?3, ?4) "
                    "ON CONFLICT (level, grid) DO UPDATE SET fewest = ") +
        fewer +
        "(level_records.fewest, excluded.fewest), solvers = level_records.solvers + excluded.solvers "
        "RETURNING fewest, solvers");
    upsert.bind(1, std::int64_t{level})
        .bind(2, catalogue_.fingerprint(level))
        .bind(3, std::int64_t{steps})
        .bind(4, std::int64_t{firstWinOfAccount ? 1 : 0});
    LevelRecord record;
    if (upsert.step()) {
        record.fewest = static_cast<std::int32_t>(upsert.integer(0));
        record.solvers = static_cast<std::int32_t>(upsert.integer(1));
        upsert.run();
    }
    return record;
}

std::vector<LevelRecord> ProgressStore::records() {
    std::vector<LevelRecord> records(static_cast<std::size_t>(catalogue_.size()));
    Statement query = database_.prepare("SELECT level, grid, fewest, solvers FROM level_records");
    while (query.step()) {
        std::int64_t level = query.integer(0);
        if (level < 0 || level >= catalogue_.size()) continue;
        if (query.text(1) != catalogue_.fingerprint(static_cast<int>(level))) continue;
        records[static_cast<std::size_t>(level)] = {static_cast<std::int32_t>(query.integer(2)),
                                                    static_cast<std::int32_t>(query.integer(3))};
    }
    return records;
}

}  // namespace server
