#pragma once
// The members of a request body (a JSON object, or form text) or of a query string. The
// readers throw a Refusal naming the member when it is missing or of the wrong type.

#include "platform/json/Json.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace server {

class RequestFields {
public:
    // Refuses text that is not one JSON object, or that names a member of an object twice.
    static RequestFields fromJson(std::string_view body);
    // "a=1&b=2" (a form body or a query string), with %XX and '+' decoded; the first of
    // repeated names counts.
    static RequestFields fromForm(std::string_view body);

    std::string text(const std::string& name) const;
    // Text that may be left out; empty when it is.
    std::string optionalText(const std::string& name) const;
    std::int64_t integer(const std::string& name) const;
    // A whole number that may be left out; nothing when it is.
    std::optional<std::int64_t> optionalInteger(const std::string& name) const;
    // A JSON array of at most maxCount whole numbers, each within [low, high].
    std::vector<std::int64_t> integers(const std::string& name, std::size_t maxCount, std::int64_t low,
                                       std::int64_t high) const;

private:
    platform::OrderedJson values_ = platform::OrderedJson::object();
};

}  // namespace server
