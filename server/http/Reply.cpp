#include "server/http/Reply.h"

namespace server {

std::string Reply::success(const platform::OrderedJson& result) {
    platform::OrderedJson reply;
    reply["status"] = "success";
    reply["result"] = result;
    reply["message"] = "";
    return platform::toCompactText(reply);
}

std::string Reply::failure(std::string_view message) {
    platform::OrderedJson reply;
    reply["status"] = "error";
    reply["result"] = nullptr;
    reply["message"] = message;
    return platform::toCompactText(reply);
}

}  // namespace server
