#include "server/http/RequestFields.h"

#include "server/http/Refusal.h"
#include "server/http/UrlDecode.h"
#include "server/util/TextChecks.h"

#include <set>
#include <vector>

namespace server {

RequestFields RequestFields::fromJson(std::string_view body) {
    if (platform::jsonNestingDepth(body) > platform::kMaxJsonDepth) throw Refusal("the request is not valid JSON");
    // A member named twice is refused: which of the two counts would be a guess, and a proxy
    // or check in front may have read the other.
    std::vector<std::set<std::string>> keysByObject;
    bool repeated = false;
    auto watch = [&](int, platform::OrderedJson::parse_event_t event, platform::OrderedJson& value) {
        using Event = platform::OrderedJson::parse_event_t;
        if (event == Event::object_start) keysByObject.emplace_back();
        else if (event == Event::object_end && !keysByObject.empty()) keysByObject.pop_back();
        else if (event == Event::key && !keysByObject.empty() && !keysByObject.back().insert(value.get<std::string>()).second)
            repeated = true;
        return true;
    };
    platform::OrderedJson parsed = platform::OrderedJson::parse(body.begin(), body.end(), watch, false);
    if (parsed.is_discarded()) throw Refusal("the request is not valid JSON");
    if (repeated) throw Refusal("the request names a member more than once");
    if (!parsed.is_object()) throw Refusal("the request must be a JSON object");
    RequestFields fields;
    fields.values_ = std::move(parsed);
    return fields;
}

RequestFields RequestFields::fromForm(std::string_view body) {
    RequestFields fields;
    while (!body.empty()) {
        std::size_t amp = body.find('&');
        std::string_view pair = body.substr(0, amp);
        body = amp == std::string_view::npos ? std::string_view() : body.substr(amp + 1);
        if (pair.empty()) continue;
        std::size_t equals = pair.find('=');
        std::string name = urlDecode(pair.substr(0, equals), true);
        std::string value = equals == std::string_view::npos ? std::string() : urlDecode(pair.substr(equals + 1), true);
        if (!fields.values_.contains(name)) fields.values_[name] = value;
    }
    return fields;
}

std::string RequestFields::text(const std::string& name) const {
    auto found = values_.find(name);
    if (found == values_.end()) throw Refusal("the request is missing \"" + name + "\"");
    if (!found->is_string()) throw Refusal("\"" + name + "\" must be a text");
    std::string value = found->get<std::string>();
    if (!isValidUtf8(value)) throw Refusal("\"" + name + "\" is not valid UTF-8 text");
    return value;
}

std::string RequestFields::optionalText(const std::string& name) const {
    if (!values_.contains(name)) return {};
    return text(name);
}

std::int64_t RequestFields::integer(const std::string& name) const {
    auto found = values_.find(name);
    if (found == values_.end()) throw Refusal("the request is missing \"" + name + "\"");
    if (found->is_number_unsigned()) {
        std::uint64_t value = found->get<std::uint64_t>();
        if (value > static_cast<std::uint64_t>(INT64_MAX)) throw Refusal("\"" + name + "\" is too large");
        return static_cast<std::int64_t>(value);
    }
    if (!found->is_number_integer()) throw Refusal("\"" + name + "\" must be a whole number");
    return found->get<std::int64_t>();
}

std::optional<std::int64_t> RequestFields::optionalInteger(const std::string& name) const {
    if (!values_.contains(name)) return std::nullopt;
    return integer(name);
}

std::vector<std::int64_t> RequestFields::integers(const std::string& name, std::size_t maxCount, std::int64_t low,
                                                  std::int64_t high) const {
    auto found = values_.find(name);
    if (found == values_.end()) throw Refusal("the request is missing \"" + name + "\"");
    if (!found->is_array()) throw Refusal("\"" + name + "\" must be a list of whole numbers");
    if (found->size() > maxCount)
        throw Refusal("\"" + name + "\" holds more than " + std::to_string(maxCount) + " numbers");
    std::vector<std::int64_t> numbers;
    for (const auto& item : *found) {
        if (!item.is_number_integer()) throw Refusal("\"" + name + "\" must be a list of whole numbers");
        std::int64_t value = item.is_number_unsigned() && item.get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX)
                                 ? INT64_MAX
                                 : item.get<std::int64_t>();
        if (value < low || value > high)
            throw Refusal("\"" + name + "\" holds " + std::to_string(value) + ", outside " + std::to_string(low) +
                          " to " + std::to_string(high));
        numbers.push_back(value);
    }
    return numbers;
}

}  // namespace server
