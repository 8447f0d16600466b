#include "account/EventManage.h"

#include <memory>

#include "platform/log/DebugLog.h"

namespace {

std::unique_ptr<EventManage>& registry() {
    static std::unique_ptr<EventManage> instance;
    return instance;
}

}  // namespace

EventManage& EventManage::Instance() {
    if (!registry()) registry() = std::make_unique<EventManage>();
    return *registry();
}

void EventManage::ResetInstance() { registry().reset(); }

void EventManage::On(std::string_view sign, Handler ac) {
    auto found = events.find(sign);
    if (found == events.end()) {
        events.emplace(std::string(sign), std::vector<Handler>{std::move(ac)});
    } else {
        found->second.push_back(std::move(ac));
    }
}

std::any EventManage::Event(std::string_view sign, const Arguments& o) {
    auto found = events.find(sign);
    if (found == events.end()) {
        platform::DebugLog::debug("不存在标识为" + std::string(sign) + "的事件，请先添加");
        return {};
    }
    // The chain as it was at the raise: a handler that registers more under this name
    // neither disturbs this walk nor gets called by it.
    const std::vector<Handler> chain = found->second;
    std::any result;
    for (const Handler& handler : chain) result = handler ? handler(o) : std::any{};
    return result;
}
