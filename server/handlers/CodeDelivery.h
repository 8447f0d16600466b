#pragma once
// Issuing a one-time code and handing it to the outbox, as getCode and retrievePassword do.

#include "server/codes/CodeStore.h"
#include "server/database/Database.h"
#include "server/handlers/ServerContext.h"

#include <string>

namespace server {

// Issues a code for `email` and delivers it. When the outbox fails, the code is withdrawn
// again and the request refused.
void sendCode(ServerContext& context, Database& database, const std::string& email, CodePurpose purpose);

}  // namespace server
