/*
 * Forks a child, waits for its one-byte word over a pipe, then kills and reaps it, so a test can
 * check what survived.
 */
#include "tests/support/ChildKill.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

namespace test_support {

::testing::AssertionResult killWhenReady(const std::function<void(int readyPipe)>& work,
                                         std::chrono::microseconds delay) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return ::testing::AssertionFailure() << "no pipe";
    const pid_t child = fork();
    if (child < 0) return ::testing::AssertionFailure() << "no fork";
    if (child == 0) {
        close(pipeEnds[0]);
        work(pipeEnds[1]);
        // _exit skips the exit handlers inherited from the test process.
        _exit(4);  // the work is meant to go on until it is killed
    }
    // With the parent's copy open, read would never see the end of the pipe if the child died
    // early.
    close(pipeEnds[1]);
    char ready = 0;
    const bool gotReady = read(pipeEnds[0], &ready, 1) == 1;
    close(pipeEnds[0]);
    if (gotReady) std::this_thread::sleep_for(delay);
    const bool killed = kill(child, SIGKILL) == 0;
    int status = 0;
    // Reaping comes before the checks, so a failed round leaves no zombie either.
    const bool reaped = waitpid(child, &status, 0) == child;
    if (!gotReady) return ::testing::AssertionFailure() << "the child never got ready";
    if (!killed || !reaped) return ::testing::AssertionFailure() << "the child could not be killed";
    if (!WIFSIGNALED(status)) return ::testing::AssertionFailure() << "the child ended by itself";
    return ::testing::AssertionSuccess();
}

void signalReady(int readyPipe) {
    const char ready = 'r';
    if (write(readyPipe, &ready, 1) != 1) _exit(2);
}

}  // namespace test_support
