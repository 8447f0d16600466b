#pragma once
// The set-up of the tests that play the real game against the real server behind a proxy that
// holds, drops or refuses chosen replies: a server with one registered account, the proxy in
// front of it, and a device whose runs of the program go through the proxy.

#include "tests/server/GameDevice.h"
#include "tests/server/ServerHarness.h"
#include "tests/support/DelayProxy.h"

#include <gtest/gtest.h>

#include <string>

namespace server_test {

class ProxiedGame : public ::testing::Test {
protected:
    ProxiedGame() : proxy(server.port()), device(folder, proxy.url()) {
        who = server.registerAccount("player@example.com", kPassword);
    }

    // A run of the program on `on` (the device unless said) that ends well.
    void play(Device& on, const std::string& script) {
        const ProgramRun run = on.play(script);
        ASSERT_EQ(run.exitCode, 0) << script << "\n" << run.output;
    }
    void play(const std::string& script) { play(device, script); }

    TempFolder folder;
    ServerHarness server{newServerSettings(folder)};
    test_support::DelayProxy proxy;
    Device device;
    Registered who;
};

}  // namespace server_test
