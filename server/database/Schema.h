#pragma once
// The accounts database's tables. Each step moves the database up one version in its own
// transaction, so it is never left half migrated; several servers starting together migrate
// it once. SQLite keeps the version in the file's user_version (and marks the file with its
// application_id); PostgreSQL in the table crateline_schema, and the servers take turns
// through an advisory lock.
//
// Version 1: users, sessions (token hashes), codes.
// Version 2: sessions expire (expires_at), so a token stolen long ago stops working.
// Version 3: mail_queue, the codes the mail relay has not taken yet.
// Version 4: rate_events, the rate limits' counts that servers on PostgreSQL share (a server
//            on SQLite counts in its memory and leaves the table empty).
// Version 5: gold_operations, gold changes sent with an id and their first answers.
// Version 6: email_key beside every address (users, codes, mail_queue): accounts are one per
//            key, the same rule on both engines (see EmailKey.h), instead of one per address
//            under each engine's own case-blind collation.
// Version 7: progress, level_bests, level_reports, level_records: each account's progress.
// Version 8: gold_operations.refund_of, the spend a refund gives back (one refund a spend);
//            first, whatever of versions 5 to 7 a database marked 7 lacks is made (a server
//            built between those steps numbered its database 7 without 5 and 6).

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
    static constexpr int kVersion = 9;
    // SQLite's application_id of the accounts file, and the key of PostgreSQL's advisory
    // lock: "CRLS".
    static constexpr int kApplicationId = 0x43524C53;

    // Creates or migrates the database to `target` (kVersion unless an older schema is
    // wanted). Returns the version found before (0 for a new one). Throws SchemaError for a
    // database of another program or of a newer server.
    static int migrate(Database& database, std::int64_t now, int target = kVersion);

    static int version(Database& database);
};

}  // namespace server
