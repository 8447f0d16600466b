#pragma once
// Parsers for the value forms of settings. Each returns false for a value of the wrong
// form and then says why in `reason`.

#include <optional>
#include <string>
#include <string_view>

namespace platform::setting_values {

// http:// or https:// (any case), a host (name, IPv4, or IPv6 in brackets), an optional
// port 1..65535 and an optional path; no spaces, user name, query or fragment. The result
// has a lower-case scheme and no trailing slash.
bool normalizeServerUrl(std::string_view text, std::string& url, std::string& reason);
// The host part of a URL accepted by normalizeServerUrl ("[::1]" keeps its brackets).
std::string urlHost(std::string_view url);
// localhost, *.localhost, 127.x.y.z or [::1].
bool isLoopbackHost(std::string_view host);

bool isAppId(std::string_view text);
// One or more labels of word characters or hyphens each followed by a dot, then 2 to 4
// ASCII letters: the domain part that the e-mail check accepts.
bool isVisitorDomain(std::string_view text);

// Seconds, a decimal number with an optional "s", or milliseconds with "ms";
// more than 0 and at most one hour.
std::optional<long long> parseMilliseconds(std::string_view text);
std::optional<int> parseInteger(std::string_view text, long long min, long long max);
std::optional<bool> parseFlag(std::string_view text);

std::string_view trim(std::string_view text);
std::string lowerAscii(std::string_view text);

}  // namespace platform::setting_values
