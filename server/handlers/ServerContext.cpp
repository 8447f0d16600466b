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
      loginsPerAddress(serverSettings.loginsPerAddress, serverClock) {}

}  // namespace server
