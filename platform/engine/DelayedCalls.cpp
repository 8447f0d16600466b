#include "platform/engine/DelayedCalls.h"

#include <algorithm>
#include <utility>

#include "platform/engine/GameObject.h"

namespace platform {
namespace {
// Game time is a sum of frame times; a call due "now" must not slip a frame on rounding.
constexpr double kTimeSlack = 1e-6;
}  // namespace

bool DelayedCalls::alive(const Entry& entry) const {
    GameObject* owner = entry.owner.get();
    return !entry.cancelled && owner && !owner->isDestroyed();
}

void DelayedCalls::schedule(GameObject* owner, const void* key, std::string name, double due, double interval,
                            std::function<void()> call) {
    if (!owner || !call) return;
    entries_.push_back(Entry{owner, key, std::move(name), due, interval, nextSequence_++, std::move(call)});
}

void DelayedCalls::cancel(const void* key, std::string_view name) {
    for (auto& e : entries_)
        if (e.key == key && e.name == name) e.cancelled = true;
}

void DelayedCalls::cancelAll(const void* key) {
    for (auto& e : entries_)
        if (e.key == key) e.cancelled = true;
}

bool DelayedCalls::isPending(const void* key, std::string_view name) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const Entry& e) { return e.key == key && e.name == name && alive(e); });
}

void DelayedCalls::runDue(double now) {
    std::erase_if(entries_, [this](const Entry& e) { return !alive(e); });
    std::vector<std::pair<double, long long>> due;  // (due time, sequence): earliest first, then oldest
    for (const auto& e : entries_)
        if (e.due <= now + kTimeSlack) due.emplace_back(e.due, e.sequence);
    std::sort(due.begin(), due.end());
    for (const auto& [dueTime, sequence] : due) {
        const long long wanted = sequence;  // a lambda cannot capture a structured binding in clang 14
        auto it = std::find_if(entries_.begin(), entries_.end(), [wanted](const Entry& e) { return e.sequence == wanted; });
        if (it == entries_.end() || !alive(*it)) continue;
        std::function<void()> call = it->call;
        if (it->interval >= 0) {
            it->due += it->interval > 0 ? it->interval : 1e-9;
            if (it->due <= now + kTimeSlack) it->due = now + (it->interval > 0 ? it->interval : 1e-9);
        } else {
            it->cancelled = true;  // once: gone before it runs, so IsInvoking is false inside the call
        }
        call();  // may schedule or cancel: entries_ may grow, `it` is not used after this
    }
    std::erase_if(entries_, [this](const Entry& e) { return !alive(e); });
}

std::optional<double> DelayedCalls::nextDue() const {
    std::optional<double> next;
    for (const auto& e : entries_)
        if (alive(e) && (!next || e.due < *next)) next = e.due;
    return next;
}

int DelayedCalls::pendingCount() const {
    return static_cast<int>(std::count_if(entries_.begin(), entries_.end(), [this](const Entry& e) { return alive(e); }));
}

}  // namespace platform
