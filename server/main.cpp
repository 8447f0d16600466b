// crateline-server: the game server for accounts and gold balances.

#include "server/config/ServerSettings.h"
#include "server/http/GameServer.h"
#include "server/http/StartupError.h"
#include "server/util/Clock.h"

#include "platform/log/DebugLog.h"
#include "crateline/Version.h"

#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace {

bool isLoopback(const std::string& address) {
    return address == "localhost" || address == "::1" || address.rfind("127.", 0) == 0;
}

// Every open connection holds a file descriptor: asks for enough of them for
// max_connections, within the hard limit.
void raiseOpenFileLimit(int maxConnections) {
    rlim_t wanted = static_cast<rlim_t>(maxConnections) + 256;
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= wanted) return;
    limit.rlim_cur = limit.rlim_max == RLIM_INFINITY ? wanted : std::min(wanted, limit.rlim_max);
    setrlimit(RLIMIT_NOFILE, &limit);
    getrlimit(RLIMIT_NOFILE, &limit);
    if (limit.rlim_cur < wanted)
        platform::DebugLog::warning("the open-file limit is " + std::to_string(limit.rlim_cur) + ": fewer than " +
                                    std::to_string(maxConnections) + " connections fit (max_connections)");
}

void reportStartupError(const std::string& message, const std::string& logDestination) {
    std::fprintf(stderr, "crateline-server: %s\n", message.c_str());
    if (logDestination != "stderr") platform::DebugLog::error(message);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    if (std::find(arguments.begin(), arguments.end(), "--version") != arguments.end()) {
        std::printf("crateline-server %s\n", crateline::kVersion);
        return 0;
    }
    server::SettingsLoad load = server::loadServerSettings(arguments, server::currentEnvironment());
    if (load.helpRequested && load.errors.empty()) {
        std::fputs(server::settingsUsage().c_str(), stdout);
        return 0;
    }
    if (!load.errors.empty()) {
        for (const std::string& error : load.errors) std::fprintf(stderr, "crateline-server: %s\n", error.c_str());
        return 2;
    }
    const server::ServerSettings& settings = load.settings;
    if (!platform::DebugLog::setDestination(settings.logDestination)) {
        std::fprintf(stderr, "crateline-server: log_destination: cannot open %s for writing\n",
                     settings.logDestination.c_str());
        return 2;
    }
    platform::DebugLog::setLevel(settings.logLevel);

    raiseOpenFileLimit(settings.maxConnections);

    // SIGINT and SIGTERM are taken by one thread with sigwait, so every other thread
    // (the event thread and the workers) runs with them blocked.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    signal(SIGPIPE, SIG_IGN);

    try {
        server::SystemClock clock;
        if (!load.settingsFile.empty()) platform::DebugLog::info("settings from " + load.settingsFile.string());
        if (settings.passwordCost == server::PasswordCost::Minimum)
            platform::DebugLog::warning("password_cost is minimum: password hashes are weak (for tests only)");
        server::GameServer gameServer(settings, clock);
        gameServer.bind();
        if (!settings.tlsEnabled() && !isLoopback(settings.address))
            platform::DebugLog::warning("plain HTTP on " + settings.address +
                                        ": passwords cross the network unencrypted; set tls_cert and tls_key");
        platform::DebugLog::info("listening on " + gameServer.baseUrl() + " (app id " + settings.appId +
                                 ", data folder " + settings.dataDir.string() + ")");

        // SIGTERM drains first when drain_seconds is set: /health answers 503 while requests
        // are still served, so the load balancer moves the players to the other servers.
        // SIGINT, or a second signal, stops at once.
        std::atomic<bool> ended{false};
        std::thread signalWaiter([&] {
            int received = 0;
            sigwait(&stopSignals, &received);
            if (received == SIGTERM && settings.drainSeconds > 0 && !ended) {
                gameServer.startDraining();
                platform::DebugLog::info("SIGTERM: draining for " + std::to_string(settings.drainSeconds) +
                                         " s (/health answers 503), then stopping");
                timespec drain{static_cast<time_t>(settings.drainSeconds), 0};
                sigtimedwait(&stopSignals, nullptr, &drain);
            }
            gameServer.stop();
        });
        gameServer.run();
        // Wakes the waiter when the server stopped by itself; a signal already taken
        // leaves this one pending and unseen.
        ended = true;
        kill(getpid(), SIGTERM);
        signalWaiter.join();
        platform::DebugLog::info("stopped");
        return 0;
    } catch (const server::StartupError& error) {
        reportStartupError(error.what(), settings.logDestination);
        return 1;
    }
}
