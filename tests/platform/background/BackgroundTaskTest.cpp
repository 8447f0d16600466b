// Work beside the caller's loop on a thread of its own: the reply is taken by the caller,
// a cancel stops the work through its stop question and hands out nothing, and no thread
// outlives its task.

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
// told to stop (then "stopped").
struct Recorder {
    std::atomic<int> stopped{0};
    BackgroundTask::Work work() {
        return [this](const std::string& request, const std::function<bool()>& stop) {
            if (request != "wait") return "reply to " + request;
            while (!stop()) std::this_thread::sleep_for(1ms);
            ++stopped;
            return std::string("stopped");
        };
    }
};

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
    EXPECT_EQ(recorder.stopped, 1);  // cancel waits for the work to end
    EXPECT_EQ(BackgroundTask::threadsAlive(), 0);
    EXPECT_FALSE(task.running());
    EXPECT_FALSE(task.take());
    task.cancel();  // nothing under way: nothing happens
    EXPECT_EQ(recorder.stopped, 1);
}

TEST(BackgroundTaskTest, NewWorkReplacesTheWorkUnderWay) {
    Recorder recorder;
    BackgroundTask task(recorder.work(), "", "");
    task.start("wait");
    task.start("next");
    EXPECT_EQ(recorder.stopped, 1);
    EXPECT_EQ(awaitReply(task), "reply to next");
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
