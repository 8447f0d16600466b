#pragma once
// getCode, register and login: creating an account with an e-mailed code, and logging in.

#include "server/handlers/ServerContext.h"

#include "platform/json/Json.h"

#include "server/http/HttpMessage.h"

namespace server {

class AccountHandlers {
public:
    explicit AccountHandlers(ServerContext& context) : context_(context) {}

    // GET ?account=ADDRESS: sends a registration code to the address.
    platform::OrderedJson getCode(const HttpRequest& request);
    // POST {"account","code","pwd"}: creates the account; gives account, gold, token, userId.
    platform::OrderedJson registerAccount(const HttpRequest& request);
    // POST {"account","pwd"}: gives account, gold, token, userId.
    platform::OrderedJson login(const HttpRequest& request);

private:
    ServerContext& context_;
};

}  // namespace server
