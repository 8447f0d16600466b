#pragma once
// The reply bodies the game reads: {"status":"success","result":...,"message":""} and
// {"status":"error","result":null,"message":"<text for the player>"}.

#include "platform/json/Json.h"

#include <string>
#include <string_view>

namespace server {

class Reply {
public:
    static std::string success(const platform::OrderedJson& result);
    static std::string failure(std::string_view message);
};

}  // namespace server
