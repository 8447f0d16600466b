#pragma once
// What an operator's Prometheus reads at /metrics: requests by route and outcome, their
// latency as histograms, the HTTP layer's own refusals, and gauges and counters that other
// parts report when asked (open connections, the database pool, rate limits). Counting is
// lock-free: every request of every thread passes through here.

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace server {

class ServerMetrics {
public:
    enum class Outcome { Success, Refused, Error };
    static constexpr std::array<double, 14> kBucketSeconds{0.0005, 0.001, 0.0025, 0.005, 0.01, 0.025, 0.05,
                                                           0.1,    0.25,  0.5,    1,     2.5,   5,     10};

    class Route {
    public:
        explicit Route(std::string name) : name_(std::move(name)) {}
        void record(Outcome outcome, double seconds);
        const std::string& name() const { return name_; }
        std::uint64_t count(Outcome outcome) const {
            return outcomes_[static_cast<std::size_t>(outcome)].load(std::memory_order_relaxed);
        }

    private:
        friend class ServerMetrics;
        std::string name_;
        std::array<std::atomic<std::uint64_t>, 3> outcomes_{};
        std::array<std::atomic<std::uint64_t>, kBucketSeconds.size() + 1> buckets_{};  // the last: above all
        std::atomic<std::uint64_t> microseconds_{0};
    };

    // A line of the text format, asked for at each read: "name{labels} value" pairs of one
    // metric family.
    struct Sample {
        std::string labels;  // without braces, such as limit="codes-per-account"; may be empty
        double value = 0;
    };
    using Reader = std::function<std::vector<Sample>()>;

    // The counters of a route; call before the server runs (routes are not added later).
    Route& route(const std::string& name);
    // A family read when /metrics is asked: `type` is "counter" or "gauge".
    void add(std::string name, std::string type, std::string help, Reader reader);

    // Requests the HTTP layer refused itself, by status (400, 413, 431, 503, ...).
    void countRefusal(int status);

    // The Prometheus text exposition format, version 0.0.4.
    std::string text() const;
    static constexpr const char* kContentType = "text/plain; version=0.0.4; charset=utf-8";

private:
    struct Family {
        std::string name;
        std::string type;
        std::string help;
        Reader reader;
    };

    std::vector<std::unique_ptr<Route>> routes_;
    std::vector<Family> families_;
    static constexpr std::array<int, 10> kRefusalStatuses{400, 404, 408, 413, 414, 415, 431, 500, 501, 503};
    std::array<std::atomic<std::uint64_t>, kRefusalStatuses.size() + 1> refusals_{};  // the last: others
};

}  // namespace server
