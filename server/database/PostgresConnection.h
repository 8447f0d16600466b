#pragma once
// A connection to a PostgreSQL database through libpq. The URL names user, host, port and
// database; the password comes from `password` (read from the password file) or, when that
// is empty, from libpq's own sources (PGPASSWORD, PGPASSFILE, ~/.pgpass). Writers of the same
// rows wait for each other on PostgreSQL's row locks, so the statements above use
// conditional updates that decide and write in one step.

#include "server/database/Connection.h"

#include <string>

struct pg_conn;

namespace server {

class PostgresConnection : public Connection {
public:
    static constexpr const char* kConnectTimeoutSeconds = "10";

    PostgresConnection(const std::string& url, const std::string& password);
    ~PostgresConnection() override;
    PostgresConnection(const PostgresConnection&) = delete;
    PostgresConnection& operator=(const PostgresConnection&) = delete;

    void execute(std::string_view sql) override;
    std::unique_ptr<StatementBackend> prepare(std::string_view sql) override;
    void begin() override { execute("BEGIN"); }
    bool broken() const override;

private:
    pg_conn* connection_ = nullptr;
};

}  // namespace server
