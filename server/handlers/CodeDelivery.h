#pragma once
// Issuing a one-time code and handing it to the mail relay or the outbox, as getCode and
// retrievePassword do.

#include "server/codes/CodeStore.h"
#include "server/database/Database.h"
#include "server/handlers/ServerContext.h"

#include <string>

namespace server {

// The player's message when the relay did not take the code at once: it stays valid and
// queued, and is sent again shortly.
inline constexpr const char* kNotSentYet =
    "the code could not be sent yet; it will be sent again shortly, please check your mail in a few minutes";

// Issues a code for `email` and delivers it. When the outbox fails, the code is withdrawn
// again and the request refused; when the relay does not take it, it is queued and the
// request refused with kNotSentYet.
void sendCode(ServerContext& context, Database& database, const std::string& email, CodePurpose purpose);

}  // namespace server
