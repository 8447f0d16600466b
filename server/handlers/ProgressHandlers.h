#pragma once
// An account's progress on every device: progress and syncProgress read and merge it, reportWin
// replays a win's moves on the level and pays its reward, reportSkip sells a skip, and records
// gives the fewest moves of all players. All but records need a login token of that user.

#include "server/handlers/ServerContext.h"

#include "platform/json/Json.h"

#include "server/http/HttpMessage.h"

namespace server {

class LevelCatalogue;

class ProgressHandlers {
public:
    static constexpr int kSkinCount = 16;  // skins an account can own, numbered from 0

    ProgressHandlers(ServerContext& context, const LevelCatalogue& catalogue)
        : context_(context), catalogue_(catalogue) {}

    // GET ?userId=ID: {"levelCurMax","levelStep","skins","skin","gold","records"}.
    platform::OrderedJson progress(const HttpRequest& request);
    // POST {"userId","levelCurMax","levelStep","skins","skin"}: merges the device's progress
    // (more levels unlocked, the lower best of each level; the device's skins only at the
    // account's first merge, the worn one where the account owns it) and answers as progress
    // does.
    platform::OrderedJson syncProgress(const HttpRequest& request);
    // POST {"userId","level","attempt","moves"}: replays the moves; a win pays the reward and
    // records the best. A repeated attempt gets its first answer and changes nothing.
    platform::OrderedJson reportWin(const HttpRequest& request);
    // POST {"userId","level","attempt"}: takes the skip's price, pays its reward and unlocks.
    platform::OrderedJson reportSkip(const HttpRequest& request);
    // GET: {"records":[{"fewest","solvers"}, ...]}, one a level.
    platform::OrderedJson records(const HttpRequest& request);

private:
    ServerContext& context_;
    const LevelCatalogue& catalogue_;
};

}  // namespace server
