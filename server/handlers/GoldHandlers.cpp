#include "server/handlers/GoldHandlers.h"

#include "server/database/AccountStore.h"
#include "server/database/OperationStore.h"
#include "server/database/ProgressStore.h"
#include "server/handlers/RequestChecks.h"
#include "server/http/Refusal.h"
#include "server/http/RequestFields.h"

#include "platform/log/DebugLog.h"

#include "puzzle/core/Prices.h"

#include <algorithm>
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
    int skin = -1;            // a spend that buys a skin: its number
};

// The body of consumeGold and addGold: {"gold": amount, "userId": "id"}, both checked, and
// an optional "operationId"; a spend may name the "skin" it buys, at that skin's price.
GoldChange readGoldChange(const HttpRequest& request, bool spend) {
    RequestFields fields = RequestFields::fromJson(request.body);
    std::int64_t amount = fields.integer("gold");
    std::int64_t userId = requireUserId(fields.text("userId"));
    requireGoldAmount(amount);
    std::string operationId = fields.optionalText("operationId");
    if (!operationId.empty() && !OperationStore::isOperationId(operationId))
        throw Refusal("\"operationId\" is not an operation id");
    GoldChange change{userId, amount, std::move(operationId)};
    std::optional<std::int64_t> skin = spend ? fields.optionalInteger("skin") : std::nullopt;
    if (!skin) return change;
    std::optional<std::int32_t> price =
        *skin >= 0 && *skin < puzzle::kSkinCount ? puzzle::skinPrice(static_cast<int>(*skin)) : std::nullopt;
    if (!price)
        throw Refusal("\"skin\" must be a skin number from 0 to " + std::to_string(puzzle::kSkinCount - 1));
    if (amount != *price)
        throw Refusal("skin " + std::to_string(*skin) + " costs " + std::to_string(*price) + " gold, not " +
                      std::to_string(amount));
    change.skin = static_cast<int>(*skin);
    return change;
}

// The skin a spend buys becomes the account's; one it owns already is not sold again.
void giveSkin(Database& database, std::int64_t userId, int skin, std::int64_t now, bool refuseOwned) {
    const AccountProgress before = ProgressStore::lockRow(database, userId, now);
    if (ownsSkin(before, skin)) {
        if (refuseOwned) throw Refusal("this account owns skin " + std::to_string(skin) + " already");
        return;
    }
    AccountProgress after = before;
    after.skinsOwned |= std::int64_t{1} << skin;
    ProgressStore::saveRow(database, userId, before, after);
}

// A refunded skin purchase takes the skin back; the first skin, everyone's, stays, and is worn
// when the one taken back was.
void takeSkinBack(Database& database, std::int64_t userId, int skin, std::int64_t now) {
    const AccountProgress before = ProgressStore::lockRow(database, userId, now);
    AccountProgress after = before;
    if (skin != 0) after.skinsOwned &= ~(std::int64_t{1} << skin);
    if (!ownsSkin(after, after.skinWorn)) after.skinWorn = 0;
    ProgressStore::saveRow(database, userId, before, after);
}

// The first answer of an operation sent again; the same id for another change is refused.
platform::OrderedJson answerOf(const RecordedOperation& recorded, bool sameChange) {
    if (!sameChange) throw Refusal("this operation id was already used for another gold change");
    std::optional<platform::OrderedJson> answer = platform::parseJson(recorded.answer);
    if (!answer) throw Refusal(kBusyMessage);
    return *answer;
}

std::optional<platform::OrderedJson> firstAnswer(OperationStore& operations, const GoldChange& change,
                                                 const char* kind) {
    if (change.operationId.empty()) return std::nullopt;
    std::optional<RecordedOperation> recorded = operations.find(change.userId, change.operationId);
    if (!recorded) return std::nullopt;
    return answerOf(*recorded, recorded->kind == kind && recorded->amount == change.amount &&
                                   recorded->skin == change.skin);
}

// Takes the change's id; when a copy sent at the same time took it first, gives that copy's
// answer (the caller's transaction then changes nothing).
std::optional<platform::OrderedJson> claimOrFirstAnswer(OperationStore& operations, const GoldChange& change,
                                                        const char* kind, std::int64_t now) {
    if (change.operationId.empty()) return std::nullopt;
    if (operations.claim(change.userId, change.operationId, kind, change.amount, now, {}, change.skin))
        return std::nullopt;
    if (std::optional<platform::OrderedJson> answer = firstAnswer(operations, change, kind)) return answer;
    throw Refusal(kBusyMessage);
}

// A skin's purchase first sent by an older game, which did not name the skin, and sent again
// naming it after the game was updated: the spend is that skin's, so the skin is given now
// and the first answer stands.
std::optional<platform::OrderedJson> adoptedSkinPurchase(Database& database, OperationStore& operations,
                                                         const GoldChange& change, std::int64_t now) {
    if (change.skin < 0 || change.operationId.empty()) return std::nullopt;
    std::optional<RecordedOperation> recorded = operations.find(change.userId, change.operationId);
    if (!recorded || recorded->skin >= 0 || recorded->kind != "consumeGold" || recorded->amount != change.amount)
        return std::nullopt;
    // The skins' row first, as a refund of a spend that may be a skin's takes it: a refund at
    // the same moment either comes first (and the spend is no longer a purchase) or takes the
    // skin back after.
    ProgressStore::lockRow(database, change.userId, now);
    if (operations.isRefunded(change.userId, change.operationId)) return std::nullopt;
    platform::OrderedJson answer = answerOf(*recorded, true);
    operations.nameSkin(change.userId, change.operationId, change.skin);
    giveSkin(database, change.userId, change.skin, now, false);
    return answer;
}

bool isSkinPrice(std::int64_t amount) {
    return std::find(puzzle::kSkinPrices.begin(), puzzle::kSkinPrices.end(), amount) != puzzle::kSkinPrices.end();
}

platform::OrderedJson recordAnswer(OperationStore& operations, const GoldChange& change, std::int64_t balance) {
    platform::OrderedJson result = goldResult(balance);
    if (!change.operationId.empty())
        operations.answer(change.userId, change.operationId, platform::toCompactText(result));
    return result;
}

// The body of refundGold: {"userId", "operationId", "refundOf"}, both ids required.
struct Refund {
    std::int64_t userId;
    std::string operationId;
    std::string refundOf;
};

Refund readRefund(const HttpRequest& request) {
    RequestFields fields = RequestFields::fromJson(request.body);
    Refund refund{requireUserId(fields.text("userId")), fields.text("operationId"), fields.text("refundOf")};
    if (!OperationStore::isOperationId(refund.operationId))
        throw Refusal("\"operationId\" is not an operation id");
    if (!OperationStore::isOperationId(refund.refundOf)) throw Refusal("\"refundOf\" is not an operation id");
    if (refund.operationId == refund.refundOf)
        throw Refusal("a refund needs an operation id of its own, not the one of the spend it gives back");
    return refund;
}

// The first answer of a refund sent again, or nothing for a new id.
std::optional<platform::OrderedJson> firstRefundAnswer(OperationStore& operations, const Refund& refund) {
    std::optional<RecordedOperation> recorded = operations.find(refund.userId, refund.operationId);
    if (!recorded) return std::nullopt;
    return answerOf(*recorded, recorded->kind == "refundGold" && recorded->refundOf == refund.refundOf);
}

}  // namespace

platform::OrderedJson GoldHandlers::balance(const HttpRequest& request) {
    std::int64_t userId = requireUserId(RequestFields::fromForm(request.query).text("userId"));
    auto database = context_.database.acquire();
    return goldResult(requireSessionBalance(*database, context_, request, userId));
}

// Gold changes commit in groups (CommitGroups): each reply waits for its group's commit. The
// writes of one account share a lane, so two copies of one operation id run one after the
// other: the second finds the first's claim and gives its answer.
platform::OrderedJson GoldHandlers::consumeGold(const HttpRequest& request) {
    constexpr const char* kKind = "consumeGold";
    GoldChange change = readGoldChange(request, true);
    std::optional<platform::OrderedJson> answer;
    context_.writes.run(change.userId, [&](Database& database) {
        requireSessionOf(database, context_, request, change.userId);
        OperationStore operations(database);
        const std::int64_t now = context_.clock.now();
        if ((answer = adoptedSkinPurchase(database, operations, change, now))) return;
        if ((answer = firstAnswer(operations, change, kKind))) return;
        if ((answer = claimOrFirstAnswer(operations, change, kKind, now))) return;
        // The skin's row before the balance's, the order of every write that takes both.
        if (change.skin >= 0) giveSkin(database, change.userId, change.skin, now, true);
        std::optional<std::int64_t> spent = AccountStore(database).consumeGold(change.userId, change.amount);
        if (!spent) throw Refusal("not enough gold");
        answer = recordAnswer(operations, change, *spent);
    });
    return *answer;
}

// A refund credits what the spend `refundOf` of the same account took, once: the refund's
// row claims the spend under a unique key, in the same commit groups as the spends.
platform::OrderedJson GoldHandlers::refundGold(const HttpRequest& request) {
    Refund refund = readRefund(request);
    std::optional<platform::OrderedJson> answer;
    context_.writes.run(refund.userId, [&](Database& database) {
        requireSessionOf(database, context_, request, refund.userId);
        OperationStore operations(database);
        if ((answer = firstRefundAnswer(operations, refund))) return;
        std::optional<RecordedOperation> spend = operations.find(refund.userId, refund.refundOf);
        if (!spend) throw Refusal("this account has no gold change with the id in \"refundOf\"");
        if (spend->kind != "consumeGold") throw Refusal("only a spend (consumeGold) can be refunded");
        const std::int64_t now = context_.clock.now();
        if (!operations.claim(refund.userId, refund.operationId, "refundGold", spend->amount, now, refund.refundOf)) {
            // A copy of this refund took the id first, or another refund took the spend.
            if ((answer = firstRefundAnswer(operations, refund))) return;
            throw Refusal("this spend was already refunded");
        }
        // The gold of a skin comes back without the skin. A spend at a skin's price may be named
        // a skin's purchase by its repeat at this moment (adoptedSkinPurchase): read again under
        // the skins' row.
        if (spend->skin < 0 && isSkinPrice(spend->amount)) {
            ProgressStore::lockRow(database, refund.userId, now);
            spend = operations.find(refund.userId, refund.refundOf);
        }
        if (spend->skin >= 0) takeSkinBack(database, refund.userId, spend->skin, now);
        std::optional<std::int64_t> credited = AccountStore(database).addGold(refund.userId, spend->amount);
        if (!credited) throw Refusal("the balance cannot go above " + std::to_string(AccountStore::kMaxGold) + " gold");
        answer = goldResult(*credited);
        operations.answer(refund.userId, refund.operationId, platform::toCompactText(*answer));
    });
    return *answer;
}

platform::OrderedJson GoldHandlers::addGold(const HttpRequest& request) {
    if (!context_.settings.allowAddGold)
        throw Refusal("this server credits gold only for reported wins; please update the game");
    constexpr const char* kKind = "addGold";
    GoldChange change = readGoldChange(request, false);
    std::string account = std::to_string(change.userId);
    std::optional<platform::OrderedJson> answer;
    bool counted = false;  // the credit counts against the hourly limit
    auto giveBack = [&] { context_.goldCreditedPerAccount.giveBack(account, static_cast<int>(change.amount)); };
    try {
        context_.writes.run(change.userId, [&](Database& database) {
            requireSessionOf(database, context_, request, change.userId);
            OperationStore operations(database);
            // A credit sent again is answered before the limits: it was counted the first time.
            if ((answer = firstAnswer(operations, change, kKind))) return;
            auto refuseCredit = [&](const std::string& why) {
                platform::DebugLog::warning("refused a credit of " + std::to_string(change.amount) +
                                            " gold to account " + account + " from " + request.remoteAddress +
                                            ": " + why);
                throw Refusal(why);
            };
            if (change.amount > kMaxGoldCredit)
                refuseCredit("at most " + std::to_string(kMaxGoldCredit) + " gold can be credited at once");
            if (std::int64_t wait =
                    context_.goldCreditedPerAccount.tryAcquire(account, static_cast<int>(change.amount)))
                refuseCredit("this account was credited as much gold as play can earn for now, please try again in " +
                             waitText(wait));
            counted = true;
            if ((answer = claimOrFirstAnswer(operations, change, kKind, context_.clock.now()))) {
                giveBack();  // a copy that came at the same time was counted
                counted = false;
                return;
            }
            std::optional<std::int64_t> credited = AccountStore(database).addGold(change.userId, change.amount);
            if (!credited) throw Refusal("the balance cannot go above " + std::to_string(AccountStore::kMaxGold) + " gold");
            answer = recordAnswer(operations, change, *credited);
        });
    } catch (...) {
        // Refused after counting, or not committed: the credit did not happen.
        if (counted) giveBack();
        throw;
    }
    return *answer;
}

}  // namespace server
