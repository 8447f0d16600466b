#include "server/codes/CodeStore.h"

#include "server/database/DatabaseError.h"
#include "server/database/Transaction.h"
#include "server/security/SecretHash.h"
#include "server/util/EmailKey.h"

#include <sodium.h>

#include <cstdio>

namespace server {
namespace {

const char* purposeName(CodePurpose purpose) { return purpose == CodePurpose::Register ? "register" : "reset"; }

// Codes of other addresses are kept a day after they expire, then swept away.
constexpr std::int64_t kKeepExpiredSeconds = 86400;

}  // namespace

CodeStore::Issued CodeStore::issue(std::string_view email, CodePurpose purpose, std::int64_t now,
                                   std::int64_t lifetimeSeconds) {
    char code[8];
    std::snprintf(code, sizeof code, "%06u", static_cast<unsigned>(randombytes_uniform(1000000)));
    Transaction transaction(database_);
    const std::string key = addressKey(email);
    database_.prepare("DELETE FROM codes WHERE (email_key = ?1 AND purpose = ?2) OR expires_at < ?3")
        .bind(1, key)
        .bind(2, purposeName(purpose))
        .bind(3, now - kKeepExpiredSeconds)
        .run();
    Statement insert =
        database_.prepare("INSERT INTO codes (email, email_key, purpose, code_hash, expires_at) "
                          "VALUES (?1, ?5, ?2, ?3, ?4) RETURNING id");
    insert.bind(1, email).bind(2, purposeName(purpose)).bindBlob(3, hashSecret(code)).bind(4, now + lifetimeSeconds);
    insert.bind(5, key);
    if (!insert.step()) throw DatabaseError("a new code got no id");
    std::int64_t id = insert.integer(0);
    insert.run();
    transaction.commit();
    return Issued{id, code};
}

void CodeStore::withdraw(std::int64_t id) { database_.prepare("DELETE FROM codes WHERE id = ?1").bind(1, id).run(); }

CodeStore::Check CodeStore::consume(std::string_view email, CodePurpose purpose, std::string_view guess,
                                    std::int64_t now) {
    Transaction transaction(database_);
    Statement query = database_.prepare(
        "SELECT id, code_hash, expires_at, tries, used FROM codes WHERE email_key = ?1 AND purpose = ?2 "
        "ORDER BY id DESC LIMIT 1");
    query.bind(1, addressKey(email)).bind(2, purposeName(purpose));
    if (!query.step()) return Check{Outcome::Missing};
    std::int64_t id = query.integer(0);
    std::string storedHash = query.blob(1);
    std::int64_t expiresAt = query.integer(2);
    int tries = static_cast<int>(query.integer(3));
    bool used = query.integer(4) != 0;

    if (used) return Check{Outcome::Used};
    if (expiresAt <= now) return Check{Outcome::Expired};
    if (tries >= kMaxTries) return Check{Outcome::TooManyTries};
    // Each update decides and writes in one step, so two requests with guesses for the same
    // code cannot both use it, nor both take the last try.
    if (!sameHash(storedHash, hashSecret(guess))) {
        Statement count = database_.prepare("UPDATE codes SET tries = tries + 1 WHERE id = ?1 AND tries < ?2 RETURNING tries");
        count.bind(1, id).bind(2, kMaxTries);
        if (!count.step()) return Check{Outcome::TooManyTries};
        int left = kMaxTries - static_cast<int>(count.integer(0));
        count.run();
        transaction.commit();
        return Check{left == 0 ? Outcome::LastTryWrong : Outcome::Wrong, left};
    }
    Statement use = database_.prepare("UPDATE codes SET used = 1 WHERE id = ?1 AND used = 0 AND tries < ?2 RETURNING id");
    use.bind(1, id).bind(2, kMaxTries);
    if (!use.step()) return Check{Outcome::Used};
    use.run();
    transaction.commit();
    return Check{Outcome::Accepted};
}

}  // namespace server
