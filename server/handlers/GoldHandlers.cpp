#include "server/handlers/GoldHandlers.h"

#include "server/database/AccountStore.h"
#include "server/database/OperationStore.h"
#include "server/database/Transaction.h"
#include "server/handlers/RequestChecks.h"
#include "server/http/Refusal.h"
#include "server/http/RequestFields.h"

#include "platform/log/DebugLog.h"

#include <optional>

namespace server {
namespace {

platform::OrderedJson goldResult(std::int64_t gold) {
    platform::OrderedJson result;
    result["gold"] = gold;
    return result;
}

struct GoldChange {
    std::int64_t userId;
    std::int64_t amount;
    std::string operationId;  // empty: a change sent without one, applied each time
};

// The body of consumeGold and addGold: {"gold": amount, "userId": "id"}, both checked, and
// an optional "operationId".
GoldChange readGoldChange(const HttpRequest& request) {
    RequestFields fields = RequestFields::fromJson(request.body);
    std::int64_t amount = fields.integer("gold");
    std::int64_t userId = requireUserId(fields.text("userId"));
    requireGoldAmount(amount);
    std::string operationId = fields.optionalText("operationId");
    if (!operationId.empty() && !OperationStore::isOperationId(operationId))
        throw Refusal("\"operationId\" is not an operation id");
    return {userId, amount, std::move(operationId)};
}

// The first answer of a change sent again; the same id for another change is refused.
std::optional<platform::OrderedJson> firstAnswer(OperationStore& operations, const GoldChange& change,
                                                 const char* kind) {
    if (change.operationId.empty()) return std::nullopt;
    std::optional<RecordedOperation> recorded = operations.find(change.userId, change.operationId);
    if (!recorded) return std::nullopt;
    if (recorded->kind != kind || recorded->amount != change.amount)
        throw Refusal("this operation id was already used for another gold change");
    std::optional<platform::OrderedJson> answer = platform::parseJson(recorded->answer);
    if (!answer) throw Refusal(kBusyMessage);
    return answer;
}

// Takes the change's id; when a copy sent at the same time took it first, gives that copy's
// answer (the caller's transaction then changes nothing).
std::optional<platform::OrderedJson> claimOrFirstAnswer(OperationStore& operations, const GoldChange& change,
                                                        const char* kind, std::int64_t now) {
    if (change.operationId.empty()) return std::nullopt;
    if (operations.claim(change.userId, change.operationId, kind, change.amount, now)) return std::nullopt;
    if (std::optional<platform::OrderedJson> answer = firstAnswer(operations, change, kind)) return answer;
    throw Refusal(kBusyMessage);
}

platform::OrderedJson recordAnswer(OperationStore& operations, const GoldChange& change, std::int64_t balance) {
    platform::OrderedJson result = goldResult(balance);
    if (!change.operationId.empty())
        operations.answer(change.userId, change.operationId, platform::toCompactText(result));
    return result;
}

}  // namespace

platform::OrderedJson GoldHandlers::balance(const HttpRequest& request) {
    std::int64_t userId = requireUserId(RequestFields::fromForm(request.query).text("userId"));
    auto database = context_.database.acquire();
    requireSessionOf(*database, context_, request, userId);
    std::optional<Account> account = AccountStore(*database).findById(userId);
    if (!account) throw Refusal("no such account");
    return goldResult(account->gold);
}

platform::OrderedJson GoldHandlers::consumeGold(const HttpRequest& request) {
    constexpr const char* kKind = "consumeGold";
    GoldChange change = readGoldChange(request);
    auto database = context_.database.acquire();
    Transaction transaction(*database);
    requireSessionOf(*database, context_, request, change.userId);
    OperationStore operations(*database);
    if (auto answer = firstAnswer(operations, change, kKind)) return *answer;
    if (auto answer = claimOrFirstAnswer(operations, change, kKind, context_.clock.now())) return *answer;
    std::optional<std::int64_t> balance = AccountStore(*database).consumeGold(change.userId, change.amount);
    if (!balance) throw Refusal("not enough gold");
    platform::OrderedJson result = recordAnswer(operations, change, *balance);
    transaction.commit();
    return result;
}

platform::OrderedJson GoldHandlers::addGold(const HttpRequest& request) {
    if (!context_.settings.allowAddGold)
        throw Refusal("this server credits gold only for reported wins; please update the game");
    constexpr const char* kKind = "addGold";
    GoldChange change = readGoldChange(request);
    auto database = context_.database.acquire();
    Transaction transaction(*database);
    requireSessionOf(*database, context_, request, change.userId);
    OperationStore operations(*database);
    // A credit sent again is answered before the limits: it was counted the first time.
    if (auto answer = firstAnswer(operations, change, kKind)) return *answer;
    std::string account = std::to_string(change.userId);
    auto refuseCredit = [&](const std::string& why) {
        platform::DebugLog::warning("refused a credit of " + std::to_string(change.amount) + " gold to account " +
                                    account + " from " + request.remoteAddress + ": " + why);
        throw Refusal(why);
    };
    if (change.amount > kMaxGoldCredit)
        refuseCredit("at most " + std::to_string(kMaxGoldCredit) + " gold can be credited at once");
    if (std::int64_t wait = context_.goldCreditedPerAccount.tryAcquire(account, static_cast<int>(change.amount)))
        refuseCredit("this account was credited as much gold as play can earn for now, please try again in " +
                     waitText(wait));
    auto giveBack = [&] { context_.goldCreditedPerAccount.giveBack(account, static_cast<int>(change.amount)); };
    std::optional<platform::OrderedJson> taken;
    try {
        taken = claimOrFirstAnswer(operations, change, kKind, context_.clock.now());
    } catch (...) {
        giveBack();
        throw;
    }
    if (taken) {
        giveBack();
        return *taken;
    }
    std::optional<std::int64_t> balance = AccountStore(*database).addGold(change.userId, change.amount);
    if (!balance) {
        giveBack();
        throw Refusal("the balance cannot go above " + std::to_string(AccountStore::kMaxGold) + " gold");
    }
    platform::OrderedJson result = recordAnswer(operations, change, *balance);
    transaction.commit();
    return result;
}

}  // namespace server
