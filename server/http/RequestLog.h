#pragma once
// One log line per request, as key=value pairs that log tools can split:
//   request time=2026-12-25T01:46:00.123Z method=POST path=/api/client/v1/user/login
//     client=10.0.0.2 status=200 outcome=refused ms=4.2 message="wrong account or password"
// Successes and refusals at debug level; server errors at error level, so they are always
// logged. Paths only: queries and bodies (addresses, passwords, tokens) are never logged.

#include <string>
#include <string_view>

namespace server {

struct RequestRecord {
    std::string_view method;
    std::string_view path;
    std::string_view client;
    int status = 200;
    std::string_view outcome;  // "success", "refused", "error", ...
    std::string_view detail;   // the refusal's message or the error
    double milliseconds = 0;
};

std::string requestLine(const RequestRecord& record);
void logRequest(const RequestRecord& record);

// A value as it appears in a line: bare when it is plain, else quoted with \" \\ and \xNN.
std::string logValue(std::string_view value);

}  // namespace server
