#pragma once
// getCode, register and login: creating an account with an e-mailed code, and logging in.

#include "server/handlers/ServerContext.h"

#include "platform/json/Json.h"

#include <httplib.h>

namespace server {

class AccountHandlers {
public:
    explicit AccountHandlers(ServerContext& context) : context_(context) {}

    // GET ?account=ADDRESS: sends a registration code to the address.
    platform::OrderedJson getCode(const httplib::Request& request);
    // POST {"account","code","pwd"}: creates the account; gives account, gold, token, userId.
    platform::OrderedJson registerAccount(const httplib::Request& request);
    // POST {"account","pwd"}: gives account, gold, token, userId.
    platform::OrderedJson login(const httplib::Request& request);

private:
    ServerContext& context_;
};

}  // namespace server
