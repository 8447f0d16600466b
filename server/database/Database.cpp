#include "server/database/Database.h"

#include "server/database/PostgresConnection.h"
#include "server/database/SqliteConnection.h"

namespace server {

Database::Database(const DatabaseTarget& target) : engine_(target.engine) {
    if (target.engine == DatabaseEngine::Sqlite) connection_ = std::make_unique<SqliteConnection>(target.file, target.sync);
    else connection_ = std::make_unique<PostgresConnection>(target.url, target.password);
}

}  // namespace server
