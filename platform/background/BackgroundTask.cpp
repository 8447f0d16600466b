#include "platform/background/BackgroundTask.h"

#include <map>
#include <utility>

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#endif

namespace platform {

namespace {
std::atomic<int> gThreadsAlive{0};
}

int BackgroundTask::threadsAlive() { return gThreadsAlive.load(); }

#ifdef __EMSCRIPTEN__

namespace {
// The calls under way by id: a reply whose call was cancelled finds no task.
std::map<std::uintptr_t, BackgroundTask*>& calls() {
    static std::map<std::uintptr_t, BackgroundTask*> map;
    return map;
}
std::uintptr_t gNextCall = 1;
}  // namespace

BackgroundTask::BackgroundTask(Work work, std::string webScript, std::string webFunction)
    : work_(std::move(work)), webScript_(std::move(webScript)), webFunction_(std::move(webFunction)) {
    openWorker();  // loaded before the first request, so that it answers at once
}

BackgroundTask::~BackgroundTask() {
    cancel();
    if (worker_) emscripten_destroy_worker(worker_);
}

void BackgroundTask::openWorker() {
    if (!worker_) worker_ = emscripten_create_worker(webScript_.c_str());
}

void BackgroundTask::start(const std::string& request) {
    cancel();
    openWorker();
    reply_.reset();
    call_ = gNextCall++;
    calls()[call_] = this;
    running_ = true;
    std::string data = request;
    emscripten_call_worker(worker_, webFunction_.c_str(), data.data(), static_cast<int>(data.size()),
                           &BackgroundTask::replied, reinterpret_cast<void*>(call_));
}

void BackgroundTask::replied(char* data, int size, void* call) {
    const auto id = reinterpret_cast<std::uintptr_t>(call);
    const auto found = calls().find(id);
    if (found == calls().end()) return;
    BackgroundTask* task = found->second;
    calls().erase(found);
    task->call_ = 0;
    task->reply_ = std::string(data, data + (size > 0 ? size : 0));
}

void BackgroundTask::cancel() {
    if (call_) {
        // The worker is still at it: end it, and open a fresh one for the next request.
        calls().erase(call_);
        call_ = 0;
        emscripten_destroy_worker(worker_);
        worker_ = 0;
        openWorker();
    }
    reply_.reset();
    running_ = false;
}

std::optional<std::string> BackgroundTask::take() {
    if (!reply_) return std::nullopt;
    std::optional<std::string> reply = std::move(reply_);
    reply_.reset();
    running_ = false;
    return reply;
}

#else

BackgroundTask::BackgroundTask(Work work, std::string webScript, std::string webFunction)
    : work_(std::move(work)), webScript_(std::move(webScript)), webFunction_(std::move(webFunction)) {}

BackgroundTask::~BackgroundTask() { cancel(); }

void BackgroundTask::join() {
    if (!thread_.joinable()) return;
    thread_.join();
    --gThreadsAlive;
}

void BackgroundTask::start(const std::string& request) {
    cancel();
    stop_ = false;
    {
        std::lock_guard lock(mutex_);
        reply_.reset();
        done_ = false;
    }
    running_ = true;
    ++gThreadsAlive;
    thread_ = std::thread([this, request] {
        std::string reply = work_(request, [this] { return stop_.load(std::memory_order_relaxed); });
        std::lock_guard lock(mutex_);
        reply_ = std::move(reply);
        done_ = true;
    });
}

void BackgroundTask::cancel() {
    stop_ = true;
    join();
    std::lock_guard lock(mutex_);
    reply_.reset();
    done_ = false;
    running_ = false;
}

std::optional<std::string> BackgroundTask::take() {
    {
        std::lock_guard lock(mutex_);
        if (!done_) return std::nullopt;
    }
    join();
    std::lock_guard lock(mutex_);
    std::optional<std::string> reply = std::move(reply_);
    reply_.reset();
    done_ = false;
    running_ = false;
    return reply;
}

#endif

}  // namespace platform
