#include "tests/support/DelayProxy.h"

namespace test_support {

namespace {

std::string nameOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

DelayProxy::DelayProxy(int upstreamPort) : upstreamPort_(upstreamPort) {
    auto handle = [this](const httplib::Request& request, httplib::Response& response) {
        const std::string name = nameOf(request.path);
        const Rule rule = take(name);
        {
            std::lock_guard lock(mutex_);
            seen_.push_back({name, request.body, rule.fate});
        }
        if (rule.fate == Fate::Refuse) {
            response.status = 502;
            response.set_content("no way to the server", "text/plain");
            return;
        }
        httplib::Client upstream("127.0.0.1", upstreamPort_);
        upstream.set_read_timeout(std::chrono::seconds(30));
        httplib::Headers headers;
        for (const auto& [key, value] : request.headers)
            if (key == "appId" || key == "Authorization") headers.emplace(key, value);
        const std::string type = request.get_header_value("Content-Type");
        httplib::Result result = request.method == "GET"
                                     ? upstream.Get(request.target, headers)
                                     : upstream.Post(request.target, headers, request.body, type);
        if (rule.fate == Fate::Hold || rule.fate == Fate::Drop) server_.holdReply(rule.hold);
        if (!result) {
            response.status = 502;
            response.set_content("the server did not answer", "text/plain");
            return;
        }
        response.status = result->status;
        response.set_content(result->body, result->get_header_value("Content-Type"));
    };
    server_.routes().Get(".*", handle);
    server_.routes().Post(".*", handle);
    server_.start();
}

DelayProxy::~DelayProxy() { server_.stop(); }

void DelayProxy::rule(const std::string& name, Fate fate, std::chrono::milliseconds hold, int count) {
    std::lock_guard lock(mutex_);
    rules_[name].push_back({fate, hold, count});
}

void DelayProxy::clearRules() {
    std::lock_guard lock(mutex_);
    rules_.clear();
}

DelayProxy::Rule DelayProxy::take(const std::string& name) {
    std::lock_guard lock(mutex_);
    auto found = rules_.find(name);
    if (found == rules_.end() || found->second.empty()) return {};
    Rule& first = found->second.front();
    Rule taken = first;
    if (first.count > 0 && --first.count == 0) found->second.erase(found->second.begin());
    return taken;
}

std::vector<DelayProxy::Seen> DelayProxy::seen() const {
    std::lock_guard lock(mutex_);
    return seen_;
}

int DelayProxy::forwarded(const std::string& name) const {
    std::lock_guard lock(mutex_);
    int count = 0;
    for (const Seen& request : seen_) count += request.name == name && request.fate != Fate::Refuse;
    return count;
}

}  // namespace test_support
