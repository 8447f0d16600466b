#include "server/handlers/ProgressHandlers.h"

#include "server/database/AccountStore.h"
#include "server/database/ProgressStore.h"
#include "server/handlers/RequestChecks.h"
#include "server/http/Refusal.h"
#include "server/http/RequestFields.h"
#include "server/progress/LevelCatalogue.h"

#include "puzzle/core/LevelResult.h"
#include "puzzle/core/Prices.h"
#include "puzzle/core/Replay.h"

#include <algorithm>

namespace server {
namespace {

constexpr std::size_t kMaxAttemptBytes = 64;
constexpr std::int64_t kMaxSteps = 1000000;

platform::OrderedJson recordsJson(const std::vector<LevelRecord>& records) {
    platform::OrderedJson list = platform::OrderedJson::array();
    for (const LevelRecord& record : records) {
        platform::OrderedJson item;
        item["fewest"] = record.fewest;
        item["solvers"] = record.solvers;
        list.push_back(item);
    }
    return list;
}

platform::OrderedJson progressResult(const AccountProgress& progress, std::int64_t gold,
                                     const std::vector<LevelRecord>& records) {
    platform::OrderedJson result;
    result["levelCurMax"] = progress.unlocked;
    result["levelStep"] = progress.bests;
    platform::OrderedJson skins = platform::OrderedJson::array();
    for (int skin = 0; skin < ProgressHandlers::kSkinCount; ++skin)
        if (progress.skinsOwned & (std::int64_t{1} << skin)) skins.push_back(skin);
    result["skins"] = skins;
    result["skin"] = progress.skinWorn;
    result["gold"] = gold;
    result["records"] = recordsJson(records);
    return result;
}

std::string requireAttempt(const RequestFields& fields) {
    std::string attempt = fields.text("attempt");
    bool wellFormed = !attempt.empty() && attempt.size() <= kMaxAttemptBytes &&
                      std::all_of(attempt.begin(), attempt.end(), [](char c) {
                          return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                                 c == '-' || c == '_';
                      });
    if (!wellFormed)
        throw Refusal("\"attempt\" must be 1 to 64 letters, digits, '-' or '_'");
    return attempt;
}

int requireLevel(const RequestFields& fields, const LevelCatalogue& catalogue) {
    std::int64_t level = fields.integer("level");
    if (level < 0 || level >= catalogue.size())
        throw Refusal("\"level\" must be a level number from 0 to " + std::to_string(catalogue.size() - 1));
    return static_cast<int>(level);
}

std::int64_t balanceOf(Database& database, std::int64_t userId) {
    std::optional<Account> account = AccountStore(database).findById(userId);
    if (!account) throw Refusal("no such account");
    return account->gold;
}

// A repeated report: its first answer, or a refusal while the first one has none (it failed).
platform::OrderedJson firstAnswer(ProgressStore& store, std::int64_t userId, const std::string& attempt) {
    std::optional<std::string> answer = store.reportAnswer(userId, attempt);
    std::optional<platform::OrderedJson> parsed = answer ? platform::parseJson(*answer) : std::nullopt;
    if (!parsed) throw Refusal("this attempt was reported before");
    return *parsed;
}

// Claims a report's attempt: false for a repeat, whose first answer is then `answer`.
bool claimAttempt(ProgressStore& store, std::int64_t userId, const std::string& attempt, int level, std::int64_t now,
                  platform::OrderedJson& answer) {
    if (store.claimReport(userId, attempt, level, now)) return true;
    answer = firstAnswer(store, userId, attempt);
    return false;
}

// The account's progress with its balance and the records of all players, as the answer of
// progress and syncProgress.
platform::OrderedJson progressAnswer(Database& database, ProgressStore& store, std::int64_t userId,
                                     const AccountProgress& progress) {
    return progressResult(progress, balanceOf(database, userId), store.records());
}

}  // namespace

// Every request that writes runs in the commit groups of the gold changes (CommitGroups): one
// commit serves the requests waiting together, each in its own savepoint.
platform::OrderedJson ProgressHandlers::progress(const HttpRequest& request) {
    std::int64_t userId = requireUserId(RequestFields::fromForm(request.query).text("userId"));
    platform::OrderedJson answer;
    context_.writes.run(userId, [&](Database& database) {
        requireSessionOf(database, context_, request, userId);
        ProgressStore store(database, catalogue_);
        answer = progressAnswer(database, store, userId, store.lock(userId, context_.clock.now()));
    });
    return answer;
}

platform::OrderedJson ProgressHandlers::syncProgress(const HttpRequest& request) {
    RequestFields fields = RequestFields::fromJson(request.body);
    std::int64_t userId = requireUserId(fields.text("userId"));
    std::int64_t unlocked = fields.integer("levelCurMax");
    if (unlocked < 1 || unlocked > catalogue_.size())
        throw Refusal("\"levelCurMax\" must be from 1 to " + std::to_string(catalogue_.size()));
    std::vector<std::int64_t> bests =
        fields.integers("levelStep", static_cast<std::size_t>(catalogue_.size()), 0, kMaxSteps);
    if (bests.size() != static_cast<std::size_t>(catalogue_.size()))
        throw Refusal("\"levelStep\" must hold " + std::to_string(catalogue_.size()) + " numbers");
    std::vector<std::int64_t> skins = fields.integers("skins", kSkinCount, 0, kSkinCount - 1);
    std::int64_t worn = fields.integer("skin");
    if (worn < 0 || worn >= kSkinCount) throw Refusal("\"skin\" must be a skin number");

    platform::OrderedJson answer;
    context_.writes.run(userId, [&](Database& database) {
        requireSessionOf(database, context_, request, userId);
        ProgressStore store(database, catalogue_);
        const AccountProgress before = store.lock(userId, context_.clock.now());
        AccountProgress merged = before;
        merged.unlocked = std::max<std::int32_t>(before.unlocked, static_cast<std::int32_t>(unlocked));
        for (std::size_t level = 0; level < bests.size(); ++level) {
            auto claimed = static_cast<std::int32_t>(bests[level]);
            if (claimed == 0) continue;
            if (merged.bests[level] == 0 || claimed < merged.bests[level]) merged.bests[level] = claimed;
        }
        // A device's skins are taken on its word once: at the first merge, a visitor's progress
        // joining the account (bought with the visitor's gold on the device). Later the account
        // owns what it paid for (consumeGold naming the skin) and nothing a device claims.
        if (!before.joined)
            for (std::int64_t skin : skins) merged.skinsOwned |= std::int64_t{1} << skin;
        merged.joined = true;
        if (ownsSkin(merged, worn)) merged.skinWorn = static_cast<std::int32_t>(worn);
        store.save(userId, before, merged);
        answer = progressAnswer(database, store, userId, merged);
    });
    return answer;
}

platform::OrderedJson ProgressHandlers::reportWin(const HttpRequest& request) {
    RequestFields fields = RequestFields::fromJson(request.body);
    std::int64_t userId = requireUserId(fields.text("userId"));
    int level = requireLevel(fields, catalogue_);
    std::string attempt = requireAttempt(fields);
    std::string moves = fields.text("moves");
    // The replay needs no database: done before the write, its verdict given after the claim,
    // so that a repeat of a good report answers as the first one did.
    const std::string fault = puzzle::replayMoves(catalogue_.grid(level), moves);
    const auto steps = static_cast<std::int32_t>(moves.size());

    platform::OrderedJson answer;
    auto write = [&](Database& database) {
        requireSessionOf(database, context_, request, userId);
        ProgressStore store(database, catalogue_);
        const std::int64_t now = context_.clock.now();
        if (!claimAttempt(store, userId, attempt, level, now, answer)) return;
        if (!fault.empty())
            throw Refusal("these moves do not solve level " + std::to_string(level + 1) + ": " + fault);

        const AccountProgress before = store.lock(userId, now);
        AccountProgress after = before;
        puzzle::LevelResult result = puzzle::recordLevelResult(after.bests, after.unlocked, level, steps, true);
        const bool firstReplayedWin = !before.replayed[static_cast<std::size_t>(level)];
        after.replayed[static_cast<std::size_t>(level)] = true;
        store.save(userId, before, after);
        LevelRecord record = store.recordWin(level, steps, firstReplayedWin);
        std::optional<std::int64_t> balance = AccountStore(database).addGold(userId, result.reward);
        if (!balance) balance = balanceOf(database, userId);  // at the most gold a balance holds: no reward

        answer["gold"] = *balance;
        answer["reward"] = result.reward;
        answer["steps"] = steps;
        answer["best"] = after.bests[static_cast<std::size_t>(level)];
        answer["newBest"] = result.newBest;
        answer["levelCurMax"] = after.unlocked;
        answer["fewest"] = record.fewest;
        answer["solvers"] = record.solvers;
        store.setReportAnswer(userId, attempt, answer.dump());
    };
    // The level's record is a row all accounts share: the wins of a group take the records'
    // rows in the order of their levels, so that groups committing side by side (PostgreSQL)
    // never wait for each other in a circle.
    context_.writes.run(userId, write, level);
    return answer;
}

platform::OrderedJson ProgressHandlers::reportSkip(const HttpRequest& request) {
    RequestFields fields = RequestFields::fromJson(request.body);
    std::int64_t userId = requireUserId(fields.text("userId"));
    int level = requireLevel(fields, catalogue_);
    std::string attempt = requireAttempt(fields);

    platform::OrderedJson answer;
    context_.writes.run(userId, [&](Database& database) {
        requireSessionOf(database, context_, request, userId);
        ProgressStore store(database, catalogue_);
        const std::int64_t now = context_.clock.now();
        if (!claimAttempt(store, userId, attempt, level, now, answer)) return;
        // The progress row before the balance's, in the order of every write that takes both,
        // so that two servers on one store never wait for each other's rows of one account.
        const AccountProgress before = store.lock(userId, now);
        AccountStore accounts(database);
        if (!accounts.consumeGold(userId, puzzle::kSkipPrice)) throw Refusal("not enough gold");
        AccountProgress after = before;
        puzzle::LevelResult result = puzzle::recordLevelResult(after.bests, after.unlocked, level, 0, false);
        store.save(userId, before, after);
        std::optional<std::int64_t> balance = accounts.addGold(userId, result.reward);
        if (!balance) balance = balanceOf(database, userId);

        answer["gold"] = *balance;
        answer["reward"] = result.reward;
        answer["price"] = puzzle::kSkipPrice;
        answer["levelCurMax"] = after.unlocked;
        store.setReportAnswer(userId, attempt, answer.dump());
    });
    return answer;
}

platform::OrderedJson ProgressHandlers::records(const HttpRequest&) {
    auto database = context_.database.acquire();
    platform::OrderedJson result;
    result["records"] = recordsJson(ProgressStore(*database, catalogue_).records());
    return result;
}

}  // namespace server
