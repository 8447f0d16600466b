#include "server/http/ServerMetrics.h"

#include <cstdio>

namespace server {
namespace {

const char* outcomeName(std::size_t index) {
    static constexpr const char* names[] = {"success", "refused", "error"};
    return names[index];
}

std::string number(double value) {
    char text[48];
    std::snprintf(text, sizeof text, "%.15g", value);
    return text;
}

void header(std::string& out, std::string_view name, std::string_view type, std::string_view help) {
    out.append("# HELP ").append(name).append(" ").append(help).append("\n");
    out.append("# TYPE ").append(name).append(" ").append(type).append("\n");
}

void sample(std::string& out, std::string_view name, std::string_view labels, std::string_view value) {
    out.append(name);
    if (!labels.empty()) out.append("{").append(labels).append("}");
    out.append(" ").append(value).append("\n");
}

}  // namespace

void ServerMetrics::Route::record(Outcome outcome, double seconds) {
    outcomes_[static_cast<std::size_t>(outcome)].fetch_add(1, std::memory_order_relaxed);
    std::size_t bucket = 0;
    while (bucket < kBucketSeconds.size() && seconds > kBucketSeconds[bucket]) ++bucket;
    buckets_[bucket].fetch_add(1, std::memory_order_relaxed);
    microseconds_.fetch_add(static_cast<std::uint64_t>(seconds * 1e6 + 0.5), std::memory_order_relaxed);
}

ServerMetrics::Route& ServerMetrics::route(const std::string& name) {
    for (auto& route : routes_)
        if (route->name() == name) return *route;
    routes_.push_back(std::make_unique<Route>(name));
    return *routes_.back();
}

void ServerMetrics::add(std::string name, std::string type, std::string help, Reader reader) {
    families_.push_back({std::move(name), std::move(type), std::move(help), std::move(reader)});
}

void ServerMetrics::countRefusal(int status) {
    std::size_t index = 0;
    while (index < kRefusalStatuses.size() && kRefusalStatuses[index] != status) ++index;
    refusals_[index].fetch_add(1, std::memory_order_relaxed);
}

std::string ServerMetrics::text() const {
    std::string out;
    header(out, "crateline_requests_total", "counter", "Requests answered, by route and outcome.");
    for (const auto& route : routes_)
        for (std::size_t o = 0; o < route->outcomes_.size(); ++o)
            sample(out, "crateline_requests_total",
                   "route=\"" + route->name() + "\",outcome=\"" + outcomeName(o) + "\"",
                   std::to_string(route->outcomes_[o].load(std::memory_order_relaxed)));

    header(out, "crateline_request_duration_seconds", "histogram", "Time to answer a request, by route.");
    for (const auto& route : routes_) {
        std::string label = "route=\"" + route->name() + "\"";
        std::uint64_t cumulative = 0;
        for (std::size_t b = 0; b < route->buckets_.size(); ++b) {
            cumulative += route->buckets_[b].load(std::memory_order_relaxed);
            std::string le = b < kBucketSeconds.size() ? number(kBucketSeconds[b]) : "+Inf";
            sample(out, "crateline_request_duration_seconds_bucket", label + ",le=\"" + le + "\"",
                   std::to_string(cumulative));
        }
        sample(out, "crateline_request_duration_seconds_sum", label,
               number(static_cast<double>(route->microseconds_.load(std::memory_order_relaxed)) / 1e6));
        sample(out, "crateline_request_duration_seconds_count", label, std::to_string(cumulative));
    }

    header(out, "crateline_http_refusals_total", "counter",
           "Requests the HTTP layer refused before any route, by status.");
    for (std::size_t i = 0; i < refusals_.size(); ++i)
        sample(out, "crateline_http_refusals_total",
               i < kRefusalStatuses.size() ? "status=\"" + std::to_string(kRefusalStatuses[i]) + "\""
                                           : std::string("status=\"other\""),
               std::to_string(refusals_[i].load(std::memory_order_relaxed)));

    for (const Family& family : families_) {
        header(out, family.name, family.type, family.help);
        for (const Sample& s : family.reader()) sample(out, family.name, s.labels, number(s.value));
    }
    return out;
}

}  // namespace server
