#pragma once
// What each database engine provides behind Database and Statement: a connection that runs
// SQL and prepares statements, and statements that take parameters and give rows.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace server {

class StatementBackend {
public:
    virtual ~StatementBackend() = default;
    virtual void bind(int index, std::int64_t value) = 0;
    virtual void bind(int index, std::string_view text) = 0;
    virtual void bindBlob(int index, std::string_view bytes) = 0;
    virtual bool step() = 0;
    virtual std::int64_t integer(int column) const = 0;
    virtual std::string text(int column) const = 0;
    virtual std::string blob(int column) const = 0;
    virtual bool isNull(int column) const = 0;
};

class Connection {
public:
    virtual ~Connection() = default;
    virtual void execute(std::string_view sql) = 0;
    // `sql` numbers its parameters ?1, ?2, ...
    virtual std::unique_ptr<StatementBackend> prepare(std::string_view sql) = 0;
    // Starts a transaction that writes: other writers of the same rows wait for it.
    virtual void begin() = 0;
    // A connection that lost its server (or was left inside a transaction) is not reused.
    virtual bool broken() const { return false; }
};

}  // namespace server
