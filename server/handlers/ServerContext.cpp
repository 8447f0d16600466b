#include "server/handlers/ServerContext.h"

namespace server {

ServerContext::ServerContext(const ServerSettings& serverSettings, const Clock& serverClock,
                             const std::filesystem::path& databaseFile)
    : settings(serverSettings),
      clock(serverClock),
      database(databaseFile, serverSettings.threads + 2, serverSettings.databaseSync),
      passwords(serverSettings.passwordCost, serverSettings.hashConcurrency),
      outbox(serverSettings.dataDir / "outbox"),
      codesPerAccount(serverSettings.codesPerAccount, serverClock),
      codesPerAddress(serverSettings.codesPerAddress, serverClock),
      loginFailuresPerAccount(serverSettings.loginFailuresPerAccount, serverClock),
      loginsPerAddress(serverSettings.loginsPerAddress, serverClock) {}

}  // namespace server
