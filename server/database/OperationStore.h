#pragma once
// The gold_operations table: each gold change a game sent with an operation id, and the
// answer it got, so that a change sent again (after a lost reply, a time-out, a restart of
// the game) is applied once and answered as the first time. Keyed by user and id: ids are
// made on the device and only need to be unique per account.

#include "server/database/Database.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace server {

struct RecordedOperation {
    std::string kind;    // the request's name: "addGold", "consumeGold", "refundGold"
    std::int64_t amount = 0;
    std::string answer;  // the "result" of the first reply, as compact JSON
    std::string refundOf;  // a refund: the id of the spend it gives back
    int skin = -1;         // a spend that bought a skin: its number
};

class OperationStore {
public:
    explicit OperationStore(Database& database) : database_(database) {}

    // Letters, digits, '-' and '_', 1 to kMaxIdLength of them.
    static constexpr std::size_t kMaxIdLength = 64;
    static bool isOperationId(std::string_view text);

    std::optional<RecordedOperation> find(std::int64_t userId, std::string_view operationId);
    // Takes the id for this change inside the caller's transaction; false when another
    // request took it first (on PostgreSQL this waits for that request's transaction). A
    // refund names the spend it gives back: false as well when another refund took that
    // spend (find tells which). A spend may name the skin it buys.
    bool claim(std::int64_t userId, std::string_view operationId, std::string_view kind, std::int64_t amount,
               std::int64_t now, std::string_view refundOf = {}, int skin = -1);
    // A refund gave this spend back.
    bool isRefunded(std::int64_t userId, std::string_view operationId);
    // Records the skin a spend bought, for a spend recorded without one.
    void nameSkin(std::int64_t userId, std::string_view operationId, int skin);
    // Records the answer of a claimed id.
    void answer(std::int64_t userId, std::string_view operationId, std::string_view answerText);

private:
    Database& database_;
};

}  // namespace server
