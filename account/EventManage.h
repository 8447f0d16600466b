#pragma once
// The named-event registry: listeners register handlers under a text name, and raising the
// name calls every handler registered under it, in the order they were added. Handlers are
// never removed. One registry for the whole process, created on first use.

#include <any>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

class EventManage {
public:
    using Arguments = std::vector<std::any>;
    // Takes the event's arguments and returns an object (an empty std::any is "nothing").
    using Handler = std::function<std::any(const Arguments&)>;

    static EventManage& Instance();
    // Starts over with an empty registry (a fresh process, as tests need it).
    static void ResetInstance();

    // Appends ac to the chain under sign; the same handler added twice is called twice.
    void On(std::string_view sign, Handler ac);
    // Calls the chain under sign with o and returns the last handler's result; logs a line
    // and returns nothing when the name has no handler.
    std::any Event(std::string_view sign, const Arguments& o = {});

    std::map<std::string, std::vector<Handler>, std::less<>> events;
};
