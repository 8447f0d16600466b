#pragma once
// Delayed calls by name on game time ("Invoke"). Each call has an owner object, which it
// dies with, and an owner key (the component or object that scheduled it) under which it
// is cancelled by name. Calls fire whether or not the owner is active.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Ref.h"

namespace platform {

class GameObject;

class DelayedCalls {
public:
    // interval < 0: once; otherwise repeats every interval seconds after the first call.
    void schedule(GameObject* owner, const void* key, std::string name, double due, double interval,
                  std::function<void()> call);
    void cancel(const void* key, std::string_view name);
    void cancelAll(const void* key);
    bool isPending(const void* key, std::string_view name) const;

    // Runs every call due at or before now, earliest first (ties in scheduling order).
    // Calls scheduled while running wait for the next run.
    void runDue(double now);
    std::optional<double> nextDue() const;
    int pendingCount() const;

private:
    struct Entry {
        Ref<GameObject> owner;
        const void* key;
        std::string name;
        double due;
        double interval;
        long long sequence;
        std::function<void()> call;
        bool cancelled = false;
    };
    bool alive(const Entry& entry) const;

    std::vector<Entry> entries_;
    long long nextSequence_ = 0;
};

}  // namespace platform
