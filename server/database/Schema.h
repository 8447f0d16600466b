#pragma once
// The accounts file's tables. The version lives in SQLite's user_version; each step moves
// the file up one version in its own transaction, so a file is never left half migrated.
//
// Version 1: users, sessions (token hashes), codes.
// Version 2: sessions expire (expires_at), so a token stolen long ago stops working.

#include "server/database/Database.h"

#include <stdexcept>
#include <string>

namespace server {

class SchemaError : public std::runtime_error {
public:
    explicit SchemaError(const std::string& message) : std::runtime_error(message) {}
};

class Schema {
public:
    static constexpr int kVersion = 2;
    // SQLite's application_id of the accounts file: "CRLS".
    static constexpr int kApplicationId = 0x43524C53;

    // Creates or migrates the file to kVersion. Returns the version found before (0 for a
    // new file). Throws SchemaError for a file of another program or of a newer server.
    static int migrate(Database& database, std::int64_t now);

    static int version(Database& database);
};

}  // namespace server
