#include "server/handlers/ServerContext.h"

namespace server {

ServerContext::ServerContext(const ServerSettings& serverSettings, const Clock& serverClock,
                             const DatabaseTarget& databaseTarget)
    : settings(serverSettings),
      clock(serverClock),
      database(databaseTarget, serverSettings.threads + 2),
      passwords(serverSettings.passwordCost, serverSettings.hashConcurrency),
      outbox(serverSettings.dataDir / "outbox"),
      codesPerAccount(serverSettings.codesPerAccount, serverClock),
      codesPerAddress(serverSettings.codesPerAddress, serverClock),
      loginFailuresPerAccount(serverSettings.loginFailuresPerAccount, serverClock),
      loginsPerAddress(serverSettings.loginsPerAddress, serverClock) {
    if (!serverSettings.mailRelayEnabled()) return;
    MailSettings mailSettings{serverSettings.mailUrl, serverSettings.mailFrom, {}, {}, serverSettings.mailCaFile};
    if (!serverSettings.mailCredentialsFile.empty())
        MailRelay::readCredentials(serverSettings.mailCredentialsFile, mailSettings);
    mail = std::make_unique<MailQueue>(MailRelay(std::move(mailSettings)), database, serverClock);
}

}  // namespace server
