#include "server/database/PostgresConnection.h"

#include "server/database/DatabaseError.h"

#include <libpq-fe.h>

#include <cctype>
#include <cstdlib>
#include <memory>
#include <vector>

namespace server {
namespace {

// PostgreSQL's type ids of the parameter kinds (pg_type.oid).
constexpr Oid kInt8 = 20;
constexpr Oid kText = 25;
constexpr Oid kBytea = 17;

std::string trimmed(const char* message) {
    std::string text = message ? message : "";
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
    return text;
}

// ?1, ?2 ... become $1, $2 ...: the statements above are written once for both engines.
std::string withDollarParameters(std::string_view sql) {
    std::string text(sql);
    for (std::size_t i = 0; i + 1 < text.size(); ++i)
        if (text[i] == '?' && std::isdigit(static_cast<unsigned char>(text[i + 1]))) text[i] = '$';
    return text;
}

struct ResultDeleter {
    void operator()(PGresult* result) const { PQclear(result); }
};
using Result = std::unique_ptr<PGresult, ResultDeleter>;

Result checked(pg_conn* connection, PGresult* raw, const std::string& sql) {
    Result result(raw);
    ExecStatusType status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        std::string message = result ? trimmed(PQresultErrorMessage(result.get())) : trimmed(PQerrorMessage(connection));
        throw DatabaseError(message + " (in: " + sql.substr(0, 60) + ")");
    }
    return result;
}

}  // namespace

class PostgresStatement : public StatementBackend {
public:
    PostgresStatement(PostgresConnection& owner, pg_conn* connection, std::string_view sql)
        : owner_(owner), connection_(connection), sql_(withDollarParameters(sql)) {}

    void bind(int index, std::int64_t value) override { set(index, std::to_string(value), kInt8, 0); }
    void bind(int index, std::string_view text) override { set(index, std::string(text), kText, 0); }
    void bindBlob(int index, std::string_view bytes) override { set(index, std::string(bytes), kBytea, 1); }

    bool step() override {
        if (!result_) {
            std::vector<const char*> values;
            std::vector<int> lengths;
            for (const std::string& value : values_) {
                values.push_back(value.data());
                lengths.push_back(static_cast<int>(value.size()));
            }
            int count = static_cast<int>(values_.size());
            std::string name = owner_.preparedName(sql_, types_);
            result_ = checked(connection_,
                              name.empty() ? PQexecParams(connection_, sql_.c_str(), count, types_.data(), values.data(),
                                                          lengths.data(), formats_.data(), 0)
                                           : PQexecPrepared(connection_, name.c_str(), count, values.data(),
                                                            lengths.data(), formats_.data(), 0),
                              sql_);
        }
        return ++row_ < PQntuples(result_.get());
    }

    std::int64_t integer(int column) const override { return std::strtoll(value(column), nullptr, 10); }
    std::string text(int column) const override { return value(column); }
    std::string blob(int column) const override {
        std::size_t length = 0;
        unsigned char* bytes = PQunescapeBytea(reinterpret_cast<const unsigned char*>(value(column)), &length);
        if (!bytes) throw DatabaseError("cannot read a bytea column (in: " + sql_.substr(0, 60) + ")");
        std::string copy(reinterpret_cast<const char*>(bytes), length);
        PQfreemem(bytes);
        return copy;
    }
    bool isNull(int column) const override { return PQgetisnull(result_.get(), row_, column) != 0; }

private:
    void set(int index, std::string value, Oid type, int format) {
        auto slot = static_cast<std::size_t>(index - 1);
        if (slot >= values_.size()) {
            values_.resize(slot + 1);
            types_.resize(slot + 1, kText);
            formats_.resize(slot + 1, 0);
        }
        values_[slot] = std::move(value);
        types_[slot] = type;
        formats_[slot] = format;
    }

    const char* value(int column) const { return PQgetvalue(result_.get(), row_, column); }

    PostgresConnection& owner_;
    pg_conn* connection_;
    std::string sql_;
    std::vector<std::string> values_;
    std::vector<Oid> types_;
    std::vector<int> formats_;
    Result result_;
    int row_ = -1;
};

namespace {

void ignoreNotice(void*, const char*) {}

}  // namespace

std::string PostgresConnection::preparedName(const std::string& sql, const std::vector<unsigned int>& types) {
    std::string key = sql;
    key.push_back('\0');
    for (unsigned int type : types) key += std::to_string(type) + ",";
    if (auto found = prepared_.find(key); found != prepared_.end()) return found->second;
    if (prepared_.size() >= kPreparedStatements) return {};
    std::string name = "crateline_" + std::to_string(prepared_.size() + 1);
    checked(connection_,
            PQprepare(connection_, name.c_str(), sql.c_str(), static_cast<int>(types.size()), types.data()), sql);
    prepared_.emplace(std::move(key), name);
    return name;
}

PostgresConnection::PostgresConnection(const std::string& url, const std::string& password) {
    std::vector<const char*> keys = {"dbname", "connect_timeout", "application_name"};
    std::vector<const char*> values = {url.c_str(), kConnectTimeoutSeconds, "crateline-server"};
    if (!password.empty()) {
        keys.push_back("password");
        values.push_back(password.c_str());
    }
    keys.push_back(nullptr);
    values.push_back(nullptr);
    connection_ = PQconnectdbParams(keys.data(), values.data(), 1);
    if (!connection_ || PQstatus(connection_) != CONNECTION_OK) {
        std::string message = connection_ ? trimmed(PQerrorMessage(connection_)) : "out of memory";
        PQfinish(connection_);
        connection_ = nullptr;
        throw DatabaseError("cannot connect to " + url + ": " + message);
    }
    // Notices such as "relation already exists, skipping" are expected, not worth a log line.
    PQsetNoticeProcessor(connection_, ignoreNotice, nullptr);
}

PostgresConnection::~PostgresConnection() { PQfinish(connection_); }

void PostgresConnection::execute(std::string_view sql) {
    std::string text(sql);
    checked(connection_, PQexec(connection_, text.c_str()), text);
}

std::unique_ptr<StatementBackend> PostgresConnection::prepare(std::string_view sql) {
    return std::make_unique<PostgresStatement>(*this, connection_, sql);
}

bool PostgresConnection::broken() const {
    return PQstatus(connection_) != CONNECTION_OK || PQtransactionStatus(connection_) != PQTRANS_IDLE;
}

}  // namespace server
