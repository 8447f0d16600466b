// Cost of the e-mail check: a pattern compiled once and reused, against compiling it for
// every check.

#include "platform/regex/Regex.h"

#include <benchmark/benchmark.h>

namespace {

constexpr const char* kEmailPattern =
    R"(^([\w-\.]+)@((\[[0-9]{1,3}\.[0-9]{1,3}\.[0-9]{1,3}\.)|(([\w-]+\.)+))([a-zA-Z]{2,4}|[0-9]{1,3})(\]?)$)";

// The static pattern is built before the timed loop, so its compilation is not measured.
void BM_RegexEmailCheckCompiledOnce(benchmark::State& state) {
    static const platform::Regex email(kEmailPattern);
    const char* inputs[] = {"player.one@example.com", "a1b2c3d4.@crateline.test", "not an address", "玩家@例子.cn"};
    std::size_t i = 0;
    // The mask 3 cycles through indexes 0 to 3; it fits the four inputs and must change with their
    // number.
    for (auto _ : state) benchmark::DoNotOptimize(email.isMatch(inputs[i++ & 3]));
}
BENCHMARK(BM_RegexEmailCheckCompiledOnce)->Unit(benchmark::kMicrosecond);

void BM_RegexEmailCheckCompiledEachTime(benchmark::State& state) {
    for (auto _ : state) {
        // Construction, one match and destruction all fall inside the timed iteration.
        platform::Regex email(kEmailPattern);
        benchmark::DoNotOptimize(email.isMatch("player.one@example.com"));
    }
}
BENCHMARK(BM_RegexEmailCheckCompiledEachTime)->Unit(benchmark::kMicrosecond);

}  // namespace
