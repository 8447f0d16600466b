#pragma once
// One prepared statement of either engine. Parameters are numbered from 1 (?1, ?2 in the
// SQL), columns from 0.

#include "server/database/Connection.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace server {

class Statement {
public:
    explicit Statement(std::unique_ptr<StatementBackend> backend) : backend_(std::move(backend)) {}

    Statement& bind(int index, std::int64_t value) {
        backend_->bind(index, value);
        return *this;
    }
    Statement& bind(int index, std::string_view text) {
        backend_->bind(index, text);
        return *this;
    }
    Statement& bind(int index, const char* text) { return bind(index, std::string_view(text)); }
    Statement& bindBlob(int index, std::string_view bytes) {
        backend_->bindBlob(index, bytes);
        return *this;
    }

    // Runs to the next row: true while a row is there, false when done.
    bool step() { return backend_->step(); }
    // Runs a statement to its end.
    void run() {
        while (step()) {
        }
    }

    std::int64_t integer(int column) const { return backend_->integer(column); }
    std::string text(int column) const { return backend_->text(column); }
    std::string blob(int column) const { return backend_->blob(column); }
    bool isNull(int column) const { return backend_->isNull(column); }

private:
    std::unique_ptr<StatementBackend> backend_;
};

}  // namespace server
