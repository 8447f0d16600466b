#include "server/database/Transaction.h"

namespace server {

Transaction::Transaction(Database& database) : database_(database) {
    if (std::mutex* lock = database.writerLock()) writer_ = std::unique_lock(*lock);
    database_.begin();
}

Transaction::~Transaction() {
    if (!open_) return;
    try {
        database_.execute("ROLLBACK");
    } catch (...) {
        // The connection already rolled back (for example after an I/O error).
    }
}

void Transaction::commit() {
    database_.execute("COMMIT");
    open_ = false;
}

}  // namespace server
