#pragma once
// A list of handlers called in the order they were added (button clicks, text changes).
// Invoke runs the handlers present when it starts; handlers added meanwhile wait for the next.

#include <functional>
#include <utility>
#include <vector>

namespace platform {

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    int AddListener(Handler handler) {
        handlers_.push_back({nextId_, std::move(handler)});
        return nextId_++;
    }
    void RemoveListener(int id) {
        std::erase_if(handlers_, [id](const Entry& e) { return e.id == id; });
    }
    void RemoveAllListeners() { handlers_.clear(); }
    int listenerCount() const { return static_cast<int>(handlers_.size()); }

    void Invoke(Args... args) const {
        std::vector<Entry> snapshot = handlers_;
        for (const auto& e : snapshot) e.handler(args...);
    }

private:
    struct Entry {
        int id;
        Handler handler;
    };
    std::vector<Entry> handlers_;
    int nextId_ = 1;
};

}  // namespace platform
