#pragma once
// Steps a frame loop or a client's poll until a condition holds or a limit of real time passes.

#include <chrono>
#include <thread>

namespace test_support {

// Calls `step` (then sleeps `pause`) while `done` is false and `limit` has not passed;
// returns how many steps it took.
template <typename Done, typename Step>
int stepUntil(Done done, Step step, std::chrono::steady_clock::duration limit,
              std::chrono::steady_clock::duration pause) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int steps = 0;
    while (!done() && std::chrono::steady_clock::now() < deadline) {
        step();
        ++steps;
        std::this_thread::sleep_for(pause);
    }
    return steps;
}

}  // namespace test_support
