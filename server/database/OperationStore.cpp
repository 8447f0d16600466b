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
        "SELECT kind, amount, answer FROM gold_operations WHERE user_id = ?1 AND operation_id = ?2");
    query.bind(1, userId).bind(2, operationId);
    if (!query.step()) return std::nullopt;
    return RecordedOperation{query.text(0), query.integer(1), query.text(2)};
}

bool OperationStore::claim(std::int64_t userId, std::string_view operationId, std::string_view kind,
                           std::int64_t amount, std::int64_t now) {
    Statement insert = database_.prepare(
        "INSERT INTO gold_operations (user_id, operation_id, kind, amount, answer, created_at) "
        "VALUES (?1, ?2, ?3, ?4, '', ?5) ON CONFLICT (user_id, operation_id) DO NOTHING RETURNING user_id");
    insert.bind(1, userId).bind(2, operationId).bind(3, kind).bind(4, amount).bind(5, now);
    if (!insert.step()) return false;
    insert.run();
    return true;
}

void OperationStore::answer(std::int64_t userId, std::string_view operationId, std::string_view answerText) {
    database_.prepare("UPDATE gold_operations SET answer = ?3 WHERE user_id = ?1 AND operation_id = ?2")
        .bind(1, userId)
        .bind(2, operationId)
        .bind(3, answerText)
        .run();
}

}  // namespace server
