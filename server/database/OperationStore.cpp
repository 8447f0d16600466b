#include "server/database/OperationStore.h"

namespace server {

bool OperationStore::isOperationId(std::string_view text) {
    if (text.empty() || text.size() > kMaxIdLength) return false;
    for (char c : text) {
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        const bool digit = c >= '0' && c <= '9';
        if (!letter && !digit && c != '-' && c != '_') return false;
    }
    return true;
}

std::optional<RecordedOperation> OperationStore::find(std::int64_t userId, std::string_view operationId) {
    Statement query = database_.prepare(
        "SELECT kind, amount, answer, refund_of, skin FROM gold_operations WHERE user_id = ?1 AND operation_id = ?2");
    query.bind(1, userId).bind(2, operationId);
    if (!query.step()) return std::nullopt;
    return RecordedOperation{query.text(0), query.integer(1), query.text(2), query.isNull(3) ? "" : query.text(3),
                             query.isNull(4) ? -1 : static_cast<int>(query.integer(4))};
}

bool OperationStore::claim(std::int64_t userId, std::string_view operationId, std::string_view kind,
                           std::int64_t amount, std::int64_t now, std::string_view refundOf, int skin) {
    // Either key, (user, id) or (user, refund_of), makes the insert do nothing.
    Statement insert = database_.prepare(
        "INSERT INTO gold_operations (user_id, operation_id, kind, amount, answer, created_at, refund_of, skin) "
        "VALUES (?1, ?2, ?3, ?4, '', ?5, NULLIF(?6, ''), NULLIF(?7, -1)) ON CONFLICT DO NOTHING RETURNING user_id");
    insert.bind(1, userId)
        .bind(2, operationId)
        .bind(3, kind)
        .bind(4, amount)
        .bind(5, now)
        .bind(6, refundOf)
        .bind(7, std::int64_t{skin});
    if (!insert.step()) return false;
    insert.run();
    return true;
}

bool OperationStore::isRefunded(std::int64_t userId, std::string_view operationId) {
    Statement query = database_.prepare("SELECT count(*) FROM gold_operations WHERE user_id = ?1 AND refund_of = ?2");
    query.bind(1, userId).bind(2, operationId);
    return query.step() && query.integer(0) > 0;
}

void OperationStore::nameSkin(std::int64_t userId, std::string_view operationId, int skin) {
    database_.prepare("UPDATE gold_operations SET skin = ?3 WHERE user_id = ?1 AND operation_id = ?2")
        .bind(1, userId)
        .bind(2, operationId)
        .bind(3, std::int64_t{skin})
        .run();
}

void OperationStore::answer(std::int64_t userId, std::string_view operationId, std::string_view answerText) {
    database_.prepare("UPDATE gold_operations SET answer = ?3 WHERE user_id = ?1 AND operation_id = ?2")
        .bind(1, userId)
        .bind(2, operationId)
        .bind(3, answerText)
        .run();
}

}  // namespace server
