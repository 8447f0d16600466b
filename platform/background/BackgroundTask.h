#pragma once
// One piece of work at a time beside the caller's loop: a request (text) goes in, a reply
// (text) comes out, and the caller takes it on its own thread when it polls. On the desktop
// the work runs on a thread of its own and is told to stop through `stop`, which it asks
// between small steps; in the web build it runs in a Web Worker (a separate script built with
// the same work), which a cancel ends at once. Starting new work cancels the old one; a
// cancelled reply is never handed out. A cancel never waits: the thread of cancelled work
// ends at its next step and is joined by the next call that reaps (start, cancel, take,
// reap); the destructor waits for all of them, so no thread outlives its task.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class BackgroundTask {
public:
    using Work = std::function<std::string(const std::string& request, const std::function<bool()>& stop)>;

    // `work` runs on the desktop; the web build calls `webFunction` (an exported C function
    // taking and replying the same text) in the worker script at `webScript`, a URL relative
    // to the page.
    BackgroundTask(Work work, std::string webScript, std::string webFunction);
    ~BackgroundTask();
    BackgroundTask(const BackgroundTask&) = delete;
    BackgroundTask& operator=(const BackgroundTask&) = delete;

    void start(const std::string& request);
    // Stops the work under way, if any; its reply never comes.
    void cancel();
    // Joins the threads of cancelled work that have ended.
    void reap();
    // Work started and its reply not taken yet.
    bool running() const { return running_; }
    // The reply once the work has ended; taken once.
    std::optional<std::string> take();

    // Threads started and not yet joined, over all tasks.
    static int threadsAlive();

private:
    Work work_;
    std::string webScript_;
    std::string webFunction_;
    bool running_ = false;

#ifdef __EMSCRIPTEN__
    static void replied(char* data, int size, void* call);
    int worker_ = 0;
    std::uintptr_t call_ = 0;  // id of the call under way, 0 for none
    std::optional<std::string> reply_;
    void openWorker();
#else
    struct Run;
    std::shared_ptr<Run> current_;
    std::vector<std::shared_ptr<Run>> retired_;  // cancelled, their threads not yet joined
    static void join(Run& run);
#endif
};

}  // namespace platform
