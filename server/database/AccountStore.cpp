#include "server/database/AccountStore.h"

#include "server/util/EmailKey.h"

#include <stdexcept>

namespace server {

std::optional<Account> AccountStore::readOne(Statement& query) {
    if (!query.step()) return std::nullopt;
    return Account{query.integer(0), query.text(1), query.text(2), query.integer(3)};
}

std::optional<Account> AccountStore::findByEmail(std::string_view email) {
    std::string spelling = spellingKey(email);
    std::string key = emailKey(email).value_or(spelling);
    Statement query = database_.prepare(
        "SELECT id, email, password_hash, gold FROM users WHERE email_key = ?1 OR email_key = ?2 "
        "ORDER BY email_key = ?2 LIMIT 1");
    query.bind(1, spelling).bind(2, key);
    return readOne(query);
}

std::optional<Account> AccountStore::findById(std::int64_t id) {
    Statement query = database_.prepare("SELECT id, email, password_hash, gold FROM users WHERE id = ?1");
    query.bind(1, id);
    return readOne(query);
}

std::optional<Account> AccountStore::lockById(std::int64_t id) {
    const bool postgres = database_.engine() == DatabaseEngine::Postgres;
    Statement query = database_.prepare(std::string("SELECT id, email, password_hash, gold FROM users WHERE id = ?1") +
                                        (postgres ? " FOR UPDATE" : ""));
    query.bind(1, id);
    return readOne(query);
}

std::optional<std::int64_t> AccountStore::create(std::string_view email, std::string_view passwordHash,
                                                 std::int64_t now) {
    std::optional<std::string> key = emailKey(email);
    if (!key) throw std::invalid_argument("an account needs an address with a key");
    Statement insert = database_.prepare(
        "INSERT INTO users (email, email_key, password_hash, gold, created_at) VALUES (?1, ?4, ?2, 0, ?3) "
        "ON CONFLICT DO NOTHING RETURNING id");
    insert.bind(1, email).bind(2, passwordHash).bind(3, now).bind(4, *key);
    if (!insert.step()) return std::nullopt;
    std::int64_t id = insert.integer(0);
    insert.run();
    return id;
}

void AccountStore::setPasswordHash(std::int64_t id, std::string_view passwordHash) {
    database_.prepare("UPDATE users SET password_hash = ?2 WHERE id = ?1").bind(1, id).bind(2, passwordHash).run();
}

std::optional<std::int64_t> AccountStore::consumeGold(std::int64_t id, std::int64_t amount) {
    // One statement decides and spends: two spends can never both see the old balance.
    Statement update =
        database_.prepare("UPDATE users SET gold = gold - ?2 WHERE id = ?1 AND gold >= ?2 RETURNING gold");
    update.bind(1, id).bind(2, amount);
    if (!update.step()) return std::nullopt;
    std::int64_t balance = update.integer(0);
    update.run();
    return balance;
}

std::optional<std::int64_t> AccountStore::addGold(std::int64_t id, std::int64_t amount) {
    Statement update =
        database_.prepare("UPDATE users SET gold = gold + ?2 WHERE id = ?1 AND gold <= ?3 - ?2 RETURNING gold");
    update.bind(1, id).bind(2, amount).bind(3, kMaxGold);
    if (!update.step()) return std::nullopt;
    std::int64_t balance = update.integer(0);
    update.run();
    return balance;
}

}  // namespace server
