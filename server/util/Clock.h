#pragma once
// Wall-clock seconds since the Unix epoch. Code lifetimes, session expiry and rate-limit
// windows all read one Clock, so tests can move time by hand with a ManualClock.

#include <atomic>
#include <chrono>
#include <cstdint>

namespace server {

class Clock {
public:
    virtual ~Clock() = default;
    virtual std::int64_t now() const = 0;
};

class SystemClock final : public Clock {
public:
    std::int64_t now() const override {
        using namespace std::chrono;
        return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
    }
};

class ManualClock final : public Clock {
public:
    explicit ManualClock(std::int64_t start) : seconds_(start) {}
    std::int64_t now() const override { return seconds_.load(); }
    void advance(std::int64_t seconds) { seconds_ += seconds; }

private:
    std::atomic<std::int64_t> seconds_;
};

}  // namespace server
