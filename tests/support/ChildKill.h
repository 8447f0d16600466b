#pragma once
// One round of a crash test: a child process works on its own until it says it is ready,
// then the parent waits a moment and kills it with SIGKILL.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

namespace test_support {

// Runs `work` in a forked child. `work` calls signalReady(readyPipe) once the state that
// must survive is written, then goes on until it is killed. The parent waits for that word,
// sleeps `delay`, kills the child and reaps it; it fails if the child never got ready or
// ended by itself.
::testing::AssertionResult killWhenReady(const std::function<void(int readyPipe)>& work,
                                         std::chrono::microseconds delay);

// Called by the child: from now on the parent may kill it. Ends the child if the pipe is gone.
void signalReady(int readyPipe);

}  // namespace test_support
