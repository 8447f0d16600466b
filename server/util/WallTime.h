#pragma once
// The wall-clock time now, in UTC, to the millisecond: for log lines and file names (the
// server's own Clock, which tests move by hand, is for expiry and limits).

#include <chrono>
#include <ctime>

namespace server {

struct WallTime {
    std::tm utc{};
    int millisecond = 0;  // 0-999

    static WallTime now() {
        using namespace std::chrono;
        auto time = system_clock::now();
        std::time_t seconds = system_clock::to_time_t(time);
        WallTime wall;
        wall.millisecond = static_cast<int>(duration_cast<milliseconds>(time.time_since_epoch()).count() % 1000);
        gmtime_r(&seconds, &wall.utc);
        return wall;
    }
};

}  // namespace server
