#include "platform/background/BackgroundTask.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <thread>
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

void BackgroundTask::reap() {}  // a cancelled worker is closed at once

std::optional<std::string> BackgroundTask::take() {
    if (!reply_) return std::nullopt;
    std::optional<std::string> reply = std::move(reply_);
    reply_.reset();
    running_ = false;
    return reply;
}

#else

// Each piece of work has its own state, shared with its thread: a cancelled thread that is
// still finishing a step writes only into its own.
struct BackgroundTask::Run {
    std::thread thread;
    std::atomic<bool> stop{false};
    std::atomic<bool> finished{false};
    std::mutex mutex;
    std::optional<std::string> reply;  // guarded by mutex
};

BackgroundTask::BackgroundTask(Work work, std::string webScript, std::string webFunction)
    : work_(std::move(work)), webScript_(std::move(webScript)), webFunction_(std::move(webFunction)) {}

BackgroundTask::~BackgroundTask() {
    cancel();
    for (const auto& run : retired_) join(*run);
    retired_.clear();
}

void BackgroundTask::join(Run& run) {
    if (!run.thread.joinable()) return;
    run.thread.join();
    --gThreadsAlive;
}

void BackgroundTask::start(const std::string& request) {
    cancel();
    auto run = std::make_shared<Run>();
    ++gThreadsAlive;
    run->thread = std::thread([run, work = work_, request] {
        std::string reply = work(request, [&run] { return run->stop.load(std::memory_order_relaxed); });
        {
            std::lock_guard lock(run->mutex);
            run->reply = std::move(reply);
        }
        run->finished = true;
    });
    current_ = std::move(run);
    running_ = true;
}

void BackgroundTask::cancel() {
    if (current_) {
        current_->stop = true;
        retired_.push_back(std::move(current_));
        current_.reset();
    }
    running_ = false;
    reap();
}

void BackgroundTask::reap() {
    std::erase_if(retired_, [this](const std::shared_ptr<Run>& run) {
        if (!run->finished) return false;
        join(*run);
        return true;
    });
}

std::optional<std::string> BackgroundTask::take() {
    reap();
    if (!current_ || !current_->finished) return std::nullopt;
    join(*current_);
    std::optional<std::string> reply;
    {
        std::lock_guard lock(current_->mutex);
        reply = std::move(current_->reply);
    }
    current_.reset();
    running_ = false;
    return reply;
}

#endif

}  // namespace platform
