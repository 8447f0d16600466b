#pragma once
// An HTTP proxy on 127.0.0.1 in front of a real server, for timing tests: each request is
// forwarded as it came (method, target, headers, body) and its reply handed back, unless a
// rule for its request name (the last part of the path, "consumeGold") says otherwise:
//
//   Hold     forward at once, hand the reply back only after `hold` (a slow network);
//   Drop     forward, then never hand the reply back in time: hold it for `hold` (longer than
//            the client waits) and close (a reply lost on the way);
//   Refuse   do not forward; answer 502 at once (no network to the server).
//
// A rule applies to the next `count` requests of that name (0: to all of them from now on).

#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "tests/support/LocalHttpServer.h"

namespace test_support {

class DelayProxy {
public:
    enum class Fate { Pass, Hold, Drop, Refuse };

    explicit DelayProxy(int upstreamPort);
    ~DelayProxy();
    DelayProxy(const DelayProxy&) = delete;
    DelayProxy& operator=(const DelayProxy&) = delete;

    std::string url() const { return server_.url(); }
    void rule(const std::string& name, Fate fate, std::chrono::milliseconds hold = {}, int count = 1);
    void clearRules();

    struct Seen {
        std::string name;
        std::string body;
        Fate fate = Fate::Pass;
    };
    // Every request so far, in the order they came.
    std::vector<Seen> seen() const;
    // How many requests of that name reached the server.
    int forwarded(const std::string& name) const;

private:
    struct Rule {
        Fate fate = Fate::Pass;
        std::chrono::milliseconds hold{};
        int count = 0;
    };
    Rule take(const std::string& name);

    int upstreamPort_;
    LocalHttpServer server_;
    mutable std::mutex mutex_;
    std::map<std::string, std::vector<Rule>> rules_;
    std::vector<Seen> seen_;
};

}  // namespace test_support
