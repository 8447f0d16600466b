#pragma once
// retrievePassword and resetPassword: a reset code sent to the address, then a new
// password with that code. A reset ends every session of the account.

#include "server/handlers/ServerContext.h"

#include "platform/json/Json.h"

#include "server/http/HttpMessage.h"

namespace server {

class PasswordHandlers {
public:
    explicit PasswordHandlers(ServerContext& context) : context_(context) {}

    // POST form email=ADDRESS&userId=ID: sends a reset code. The user id is not needed (a
    // player may reset from a device that never logged in) and is not checked.
    platform::OrderedJson retrievePassword(const HttpRequest& request);
    // POST {"code","pwd","account"}: sets the new password.
    platform::OrderedJson resetPassword(const HttpRequest& request);

private:
    ServerContext& context_;
};

}  // namespace server
