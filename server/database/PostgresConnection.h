#pragma once
// A connection to a PostgreSQL database through libpq. The URL names user, host, port and
// database; the password comes from `password` (read from the password file) or, when that
// is empty, from libpq's own sources (PGPASSWORD, PGPASSFILE, ~/.pgpass). Writers of the same
// rows wait for each other on PostgreSQL's row locks, so the statements above use
// conditional updates that decide and write in one step.

#include "server/database/Connection.h"

#include <string>
#include <unordered_map>
#include <vector>

struct pg_conn;

namespace server {

// Statements are prepared on the server once per connection (for their SQL and parameter
// types) and then only executed.
class PostgresConnection : public Connection {
public:
    static constexpr const char* kConnectTimeoutSeconds = "10";
    static constexpr std::size_t kPreparedStatements = 64;

    PostgresConnection(const std::string& url, const std::string& password);
    ~PostgresConnection() override;
    PostgresConnection(const PostgresConnection&) = delete;
    PostgresConnection& operator=(const PostgresConnection&) = delete;

    void execute(std::string_view sql) override;
    std::unique_ptr<StatementBackend> prepare(std::string_view sql) override;
    void begin() override { execute("BEGIN"); }
    bool broken() const override;

    // The server-side name of the statement, prepared now if new; empty when the
    // connection holds as many as it keeps (the statement then runs unprepared).
    std::string preparedName(const std::string& sql, const std::vector<unsigned int>& types);

private:
    pg_conn* connection_ = nullptr;
    std::unordered_map<std::string, std::string> prepared_;
};

}  // namespace server
