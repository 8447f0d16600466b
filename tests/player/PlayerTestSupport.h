#pragma once
// A clock for the daily logic that tests set to any local date and time.

#include <ctime>
#include <memory>

namespace player_test {

class SimulatedClock {
public:
    SimulatedClock() : now_(std::make_shared<std::tm>()) { set(2024, 5, 10, 9, 5, 7); }

    void set(int year, int month, int day, int hour, int minute, int second) {
        std::tm t{};
        t.tm_year = year - 1900;
        t.tm_mon = month - 1;
        t.tm_mday = day;
        t.tm_hour = hour;
        t.tm_min = minute;
        t.tm_sec = second;
        t.tm_isdst = -1;
        std::mktime(&t);  // normalises day overflows (day 32 is the next month)
        *now_ = t;
    }
    // The function to put into LocalData::localClock; it follows later set() calls.
    auto function() const {
        return [now = now_] { return *now; };
    }

private:
    std::shared_ptr<std::tm> now_;
};

}  // namespace player_test
