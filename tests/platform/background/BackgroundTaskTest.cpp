// Work beside the caller's loop on a thread of its own: the reply is taken by the caller,
// a cancel stops the work through its stop question without waiting for it and hands out
// nothing, and no thread outlives its task.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <string>

#include "platform/background/BackgroundTask.h"
#include "tests/support/WaitUntil.h"

namespace {

using namespace std::chrono_literals;
using platform::BackgroundTask;

// Work that answers "reply to <request>" at once, or, for a request "wait", only once it is
// told to stop (then "stopped"); a request "held" is held after that until the test lets it go.
struct Recorder {
    std::atomic<int> stopped{0};
    std::atomic<bool> hold{false};
    BackgroundTask::Work work() {
        return [this](const std::string& request, const std::function<bool()>& stop) {
            if (request != "wait" && request != "held") return "reply to " + request;
            while (!stop()) std::this_thread::sleep_for(1ms);
            ++stopped;
            while (request == "held" && hold) std::this_thread::sleep_for(1ms);
            return std::string("stopped");
        };
    }
};

// Reaps until every thread has been joined; false if one is left after a long while.
bool allJoined(BackgroundTask& task) {
    test_support::stepUntil([] { return BackgroundTask::threadsAlive() == 0; }, [&] { task.reap(); }, 30s, 1ms);
    return BackgroundTask::threadsAlive() == 0;
}

std::optional<std::string> awaitReply(BackgroundTask& task) {
    std::optional<std::string> reply;
    test_support::stepUntil([&] { return reply.has_value(); }, [&] { reply = task.take(); }, 30s, 1ms);
    return reply;
}

TEST(BackgroundTaskTest, TheReplyIsTakenOnceByTheCaller) {
    Recorder recorder;
    BackgroundTask task(recorder.work(), "", "");
    EXPECT_FALSE(task.take());
    task.start("one");
    EXPECT_TRUE(task.running());
    EXPECT_EQ(awaitReply(task), "reply to one");
    EXPECT_FALSE(task.running());
    EXPECT_FALSE(task.take());
    EXPECT_EQ(BackgroundTask::threadsAlive(), 0);
    task.start("two");  // the task serves one request after another
    EXPECT_EQ(awaitReply(task), "reply to two");
}

TEST(BackgroundTaskTest, ACancelStopsTheWorkAndItsReplyNeverComes) {
    Recorder recorder;
    BackgroundTask task(recorder.work(), "", "");
    task.start("wait");
    EXPECT_EQ(BackgroundTask::threadsAlive(), 1);
    task.cancel();
    EXPECT_FALSE(task.running());
    EXPECT_TRUE(allJoined(task));
    EXPECT_EQ(recorder.stopped, 1);
    EXPECT_FALSE(task.take());
    task.cancel();  // nothing under way: nothing happens
    EXPECT_EQ(recorder.stopped, 1);
}

TEST(BackgroundTaskTest, ACancelDoesNotWaitForTheWorkToEnd) {
    Recorder recorder;
    BackgroundTask task(recorder.work(), "", "");
    recorder.hold = true;
    task.start("held");
    task.cancel();  // returns while the work is held after its stop
    task.start("next");
    EXPECT_EQ(awaitReply(task), "reply to next");
    EXPECT_EQ(BackgroundTask::threadsAlive(), 1);  // the cancelled one, still held
    recorder.hold = false;
    EXPECT_TRUE(allJoined(task));
    EXPECT_FALSE(task.take());  // its reply never comes
}

TEST(BackgroundTaskTest, NewWorkReplacesTheWorkUnderWay) {
    Recorder recorder;
    BackgroundTask task(recorder.work(), "", "");
    task.start("wait");
    task.start("next");
    EXPECT_EQ(awaitReply(task), "reply to next");
    EXPECT_TRUE(allJoined(task));
    EXPECT_EQ(recorder.stopped, 1);
}

TEST(BackgroundTaskTest, ATaskGoneWhileWorkingTakesItsThreadWithIt) {
    Recorder recorder;
    {
        BackgroundTask task(recorder.work(), "", "");
        task.start("wait");
        EXPECT_EQ(BackgroundTask::threadsAlive(), 1);
    }
    EXPECT_EQ(recorder.stopped, 1);
    EXPECT_EQ(BackgroundTask::threadsAlive(), 0);
}

}  // namespace
