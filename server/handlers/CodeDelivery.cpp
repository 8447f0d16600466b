#include "server/handlers/CodeDelivery.h"

#include "server/http/Refusal.h"

#include "platform/log/DebugLog.h"

namespace server {

void sendCode(ServerContext& context, Database& database, const std::string& email, CodePurpose purpose) {
    if (context.mail) {
        std::string refusal = context.mail->refusalFor(email);
        if (!refusal.empty()) throw Refusal(refusal);
    }
    CodeStore codes(database);
    CodeStore::Issued issued = codes.issue(email, purpose, context.clock.now(), context.settings.codeLifetimeSeconds);
    OutboxMessage message{email, purpose, issued.code, context.settings.codeLifetimeSeconds / 60};
    if (context.mail) {
        std::int64_t expiresAt = context.clock.now() + context.settings.codeLifetimeSeconds;
        if (context.mail->send(database, message, expiresAt) == MailQueue::Result::Queued)
            throw Refusal(kNotSentYet);
        return;
    }
    std::string error;
    if (!context.outbox.deliver(message, error)) {
        codes.withdraw(issued.id);
        platform::DebugLog::error("outbox: " + error);
        throw Refusal("the code could not be sent, please try again later");
    }
}

}  // namespace server
