#pragma once
// The users table: accounts, their password hashes and gold balances.

#include "server/database/Database.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace server {

struct Account {
    std::int64_t id = 0;
    std::string email;
    std::string passwordHash;
    std::int64_t gold = 0;
};

class AccountStore {
public:
    static constexpr std::int64_t kMaxGold = 2147483647;

    explicit AccountStore(Database& database) : database_(database) {}

    // The account an address reaches: by its emailKey, but first an older account that kept
    // its own spelling (spellingKey) when another account took its key.
    std::optional<Account> findByEmail(std::string_view email);
    std::optional<Account> findById(std::int64_t id);
    // The same, with the row locked against other writers until the transaction ends (on
    // PostgreSQL; SQLite's write transaction holds the file already).
    std::optional<Account> lockById(std::int64_t id);
    // The new account's id, or nothing when the address's key is taken. Throws
    // std::invalid_argument for an address without an emailKey.
    std::optional<std::int64_t> create(std::string_view email, std::string_view passwordHash, std::int64_t now);
    void setPasswordHash(std::int64_t id, std::string_view passwordHash);
    // The new balance, or nothing when the balance is smaller than `amount`.
    std::optional<std::int64_t> consumeGold(std::int64_t id, std::int64_t amount);
    // The new balance, or nothing when it would pass kMaxGold.
    std::optional<std::int64_t> addGold(std::int64_t id, std::int64_t amount);

private:
    std::optional<Account> readOne(Statement& query);

    Database& database_;
};

}  // namespace server
