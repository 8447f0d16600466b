/*
 * Keeps an account's level progress and skins in step with the server, with the fewest moves of
 * all players beside them. Logins, registrations and skin changes note a wish in want_; Pump moves
 * it to sending_ when the client is free and sends it, and Answered either queues it again after a
 * pause or has Apply write the reply into the session's LocalData. Reported wins come in through
 * ApplyReport, and the records request runs on a flag of its own without retries. Load has to come
 * first, since the stored account decides whether a login merges or fetches.
 */
#include "player/ProgressSync.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <memory>

#include "account/DataLogin.h"
#include "account/NetClient.h"
#include "platform/log/DebugLog.h"
#include "platform/store/KeyValueStore.h"
#include "player/GoldLedger.h"
#include "player/LocalData.h"
#include "player/Utils.h"
#include "puzzle/MapContainer.h"

namespace {

constexpr const char* kAccountKey = "progressAccount";
// Holds a compact JSON text with one [fewest, solvers] pair per level, the position in the list
// being the level index.
constexpr const char* kRecordsKey = "levelRecords";

using platform::OrderedJson;

std::unique_ptr<ProgressSync>& singleton() {
    static std::unique_ptr<ProgressSync> instance;
    return instance;
}

// The steady clock does not jump when the system time is changed. Its values mean something within
// one run only, so the times built on it are not saved.
double steadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// A member that is a whole number within 0 .. the largest 32-bit one; nothing otherwise.
std::optional<std::int32_t> count(const OrderedJson& object, const char* name) {
    if (!object.is_object()) return std::nullopt;
    auto found = object.find(name);
    // A number written as 3.0 is a float to the parser and is refused as well. Reading as 64 bits
    // lets 2147483648 be seen as too large instead of being cut to a negative number.
    if (found == object.end() || !found->is_number_integer()) return std::nullopt;
    const auto value = found->get<std::int64_t>();
    if (value < 0 || value > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
    return static_cast<std::int32_t>(value);
}

// The lower non-zero best of two.
std::int32_t lowerBest(std::int32_t mine, std::int32_t theirs) {
    // Zero stands for a level never solved and must not win as the lower number: (0, 12) gives 12,
    // (15, 12) gives 12, (10, 0) stays 10.
    if (theirs <= 0) return mine;
    return mine <= 0 || theirs < mine ? theirs : mine;
}

}  // namespace

ProgressSync& ProgressSync::GetInstance() {
    if (!singleton()) singleton() = std::make_unique<ProgressSync>();
    return *singleton();
}

// Destroys the object, so references taken from GetInstance earlier must not be used afterwards;
// the next GetInstance builds a new one.
void ProgressSync::ResetInstance() { singleton().reset(); }

std::string ProgressSync::CurrentUser() const {
    return Session().AccountUser();
}

void ProgressSync::Load() {
    // Sized before any early return, so that without a store or with unreadable text each level
    // still has an empty record.
    records_.assign(static_cast<std::size_t>(MapContainer::LEVEL_TOTAL), Record{});
    platform::KeyValueStore* store = Session().Store();
    if (!store) return;
    // An empty text means the progress here has never joined an account, which LoggedIn and
    // Registered both test.
    progressAccount_ = store->getString(kAccountKey, "");
    std::optional<OrderedJson> list = platform::parseJson(store->getString(kRecordsKey, "[]"));
    if (!list || !list->is_array()) {
        platform::DebugLog::warning("Progress: the stored records cannot be read; they are asked again");
        return;
    }
    // A stored list shorter or longer than today's level count is accepted: levels past its end
    // keep empty records, and surplus entries are ignored.
    for (std::size_t level = 0; level < list->size() && level < records_.size(); ++level) {
        const OrderedJson& item = (*list)[level];
        if (!item.is_array() || item.size() != 2 || !item[0].is_number_integer() || !item[1].is_number_integer())
            continue;
        records_[level] = {std::max(0, item[0].get<std::int32_t>()), std::max(0, item[1].get<std::int32_t>())};
    }
}

void ProgressSync::SaveAccount() {
    if (platform::KeyValueStore* store = Session().Store()) store->setString(kAccountKey, progressAccount_);
    Session().Flush();
}

void ProgressSync::SaveRecords() {
    platform::KeyValueStore* store = Session().Store();
    if (!store) return;
    OrderedJson list = OrderedJson::array();
    for (const Record& record : records_) list.push_back(OrderedJson::array({record.fewest, record.solvers}));
    store->setString(kRecordsKey, platform::toCompactText(list));
    Session().Flush();
}

void ProgressSync::Notify() {
    // Runs over a copy, because a listener may add or remove listeners while it is called. One
    // removed during the round can therefore still run once more.
    const auto listeners = listeners_;
    for (const auto& [token, listener] : listeners) listener();
}

int ProgressSync::OnChanged(std::function<void()> listener) {
    listeners_[nextListener_] = std::move(listener);
    // Tokens count up and are not handed out again, so removing an old token cannot hit a newer
    // listener.
    return nextListener_++;
}

ProgressSync::Record ProgressSync::RecordOf(int level) const {
    if (level < 0 || level >= static_cast<int>(records_.size())) return {};
    return records_[static_cast<std::size_t>(level)];
}

void ProgressSync::LoggedIn() {
    const DataLogin* account = Session().Account();
    const std::string user = account ? account->userID : std::string();
    if (user.empty()) return;
    wantFor_ = user;
    // With progress of account A on the device, a login of A merges and a login of B fetches; with
    // no account stored, any login merges.
    want_ = progressAccount_.empty() || progressAccount_ == user ? Want::Merge : Want::Fetch;
    holdsLedger_ = true;
    // A fresh login does not wait out the pause left by earlier failures.
    retryDelay_ = FIRST_RETRY_SECONDS;
    nextTry_ = 0;
    if (want_ == Want::Fetch)
        Utils::Log("progress on this device is another account's: the account's own is fetched");
}

void ProgressSync::Registered() {
    const DataLogin* account = Session().Account();
    const std::string user = account ? account->userID : std::string();
    // A merge or fetch already wanted is left as it is. Unlike a login, this does not hold the
    // ledger.
    if (user.empty() || !progressAccount_.empty() || want_ != Want::Nothing) return;
    wantFor_ = user;
    want_ = Want::Merge;
    nextTry_ = 0;
}

void ProgressSync::News() {
    const std::string user = CurrentUser();
    // Before the account's progress is on this device, its login's merge carries the news.
    if (user.empty() || user != progressAccount_ || want_ != Want::Nothing) return;
    wantFor_ = user;
    // A merge already on its way was built before this change, so another is queued behind it. One
    // still waiting needs no second, as its body is built when it is sent.
    want_ = Want::Merge;
}

void ProgressSync::WantRecords() {
    // Measured from the moment Pump sent the last request, answered or not: sent at second 10, a
    // call at 69 is ignored and one at 70 is taken.
    if (recordsAsked_ && steadySeconds() - *recordsAsked_ < RECORDS_INTERVAL_SECONDS) return;
    recordsWanted_ = true;
}

OrderedJson ProgressSync::DeviceProgress() const {
    const LocalData& data = Session().Save();
    OrderedJson body;
    body["levelCurMax"] = std::clamp<std::int32_t>(data.levelCurMax, 1, MapContainer::LEVEL_TOTAL);
    // A win still to be reported is the server's to record and pay: until then the level's
    // best is told as it was before that win (else the report would find it made already).
    const std::map<int, std::int32_t> waiting = Session().Gold().BestsBeforeWaitingWins(wantFor_);
    OrderedJson bests = OrderedJson::array();
    for (std::size_t level = 0; level < data.levelStep.size(); ++level) {
        // With a best of 20 before a waiting win in 12 moves, 20 is sent although levelStep
        // already says 12.
        auto before = waiting.find(static_cast<int>(level));
        bests.push_back(std::max<std::int32_t>(before != waiting.end() ? before->second : data.levelStep[level], 0));
    }
    body["levelStep"] = bests;
    OrderedJson skins = OrderedJson::array();
    int worn = 0;
    // States {1, 2, 0} give the skins [0, 1] and the worn skin 1; with none worn, skin 0 is told.
    for (std::size_t skin = 0; skin < data.playerState.size(); ++skin) {
        if (data.playerState[skin] >= 1) skins.push_back(skin);
        if (data.playerState[skin] == 2) worn = static_cast<int>(skin);
    }
    body["skins"] = skins;
    body["skin"] = worn;
    return body;
}

std::optional<double> ProgressSync::SecondsBeforeNextTry() const {
    const NetClient* client = Session().Server();
    const DataLogin* data = Session().Account();
    // These are the conditions under which Pump would send a merge or fetch, so they must change
    // together. A result of 0 means the next Pump sends; a waiting records request is not counted.
    if (!client || !data || client->IsBusy || want_ == Want::Nothing || data->userID != wantFor_ || data->token.empty())
        return std::nullopt;
    return std::max(nextTry_ - steadySeconds(), 0.0);
}

void ProgressSync::Pump() {
    NetClient* client = Session().Server();
    DataLogin* data = Session().Account();
    if (!client || !data || client->IsBusy) return;
    if (want_ != Want::Nothing && data->userID != wantFor_) {
        // Another account came in meanwhile: its own login asks again.
        want_ = Want::Nothing;
        holdsLedger_ = false;
    }
    if (want_ != Want::Nothing && !data->token.empty()) {
        // The pause after a failure holds back the records request too, as this returns before
        // reaching it.
        if (steadySeconds() < nextTry_) return;
        const bool merge = want_ == Want::Merge;
        // The wish moves to sending_ before the call, so that a login or news arriving during the
        // request can set want_ anew without being mistaken for the one being answered.
        sending_ = want_;
        want_ = Want::Nothing;
        // A fetch carries no body: the progress here is another account's and must not reach this
        // one.
        if (merge) client->Client(NetClient::connectState::SyncProgress, DeviceProgress());
        else client->Client(NetClient::connectState::Progress);
        if (!client->IsBusy) {  // not sent: tried again later
            want_ = sending_;
            sending_ = Want::Nothing;
        }
        return;
    }
    // Reached without a token as well, so visitors get the records too.
    if (recordsWanted_) {
        recordsWanted_ = false;
        recordsAsked_ = steadySeconds();
        client->Client(NetClient::connectState::Records);
    }
}

void ProgressSync::Answered(const std::string& request, const std::string& userId,
                            const std::optional<OrderedJson>& result, bool refused) {
    if (request == "records") {
        if (result && result->is_object() && result->contains("records")) {
            TakeRecords((*result)["records"]);
            SaveRecords();
            Notify();
        }
        return;
    }
    // Cleared first, so an answer counts once. An answer for a user other than the one now wanted
    // is dropped, which keeps one account's progress off another's.
    const Want sent = sending_;
    sending_ = Want::Nothing;
    if (sent == Want::Nothing || userId != wantFor_) return;
    if (!result && !refused) {
        // No answer: the same again after a pause, unless something newer is wanted.
        if (want_ == Want::Nothing) want_ = sent;
        // Repeated failures wait 1, 2, 4, 8, 16 and then 30 seconds each time.
        nextTry_ = steadySeconds() + retryDelay_;
        retryDelay_ = std::min(retryDelay_ * 2, LAST_RETRY_SECONDS);
        return;
    }
    retryDelay_ = FIRST_RETRY_SECONDS;
    nextTry_ = 0;
    // If a newer merge or fetch was wanted meanwhile, the ledger stays held until that one is
    // answered.
    if (want_ == Want::Nothing) holdsLedger_ = false;
    if (!result) {
        platform::DebugLog::warning("Progress: the server did not merge this device's progress");
        return;
    }
    // From here on News and ApplyReport treat the device's progress as this account's.
    if (progressAccount_ != userId) {
        progressAccount_ = userId;
        SaveAccount();
    }
    Apply(*result, sent == Want::Fetch);
}

void ProgressSync::Apply(const OrderedJson& progress, bool replace) {
    LocalData& data = Session().Save();
    // Each part of the reply is optional, and a missing one leaves the device's values alone. With
    // 12 levels here and 9 on the server, a merge keeps 12 and a fetch sets 9.
    if (std::optional<std::int32_t> unlocked = count(progress, "levelCurMax")) {
        const std::int32_t levels = std::clamp<std::int32_t>(*unlocked, 1, MapContainer::LEVEL_TOTAL);
        data.levelCurMax = replace ? levels : std::max(data.levelCurMax, levels);
    }
    if (auto bests = progress.find("levelStep"); bests != progress.end() && bests->is_array()) {
        // A level missing from the server's list counts as 0: a merge keeps the device's best, a
        // fetch clears it.
        for (std::size_t level = 0; level < data.levelStep.size(); ++level) {
            std::int32_t theirs = 0;
            if (level < bests->size() && (*bests)[level].is_number_integer())
                theirs = std::clamp<std::int32_t>((*bests)[level].get<std::int32_t>(), 0, std::numeric_limits<std::int32_t>::max());
            std::int32_t& mine = data.levelStep[level];
            mine = replace ? theirs : lowerBest(mine, theirs);
        }
    }
    if (auto skins = progress.find("skins"); skins != progress.end() && skins->is_array()) {
        std::vector<bool> owned(data.playerState.size(), false);
        for (const OrderedJson& skin : *skins)
            if (skin.is_number_integer() && skin.get<std::int64_t>() >= 0 &&
                skin.get<std::int64_t>() < static_cast<std::int64_t>(owned.size()))
                owned[static_cast<std::size_t>(skin.get<std::int64_t>())] = true;
        owned[0] = true;  // everyone's first skin
        int worn = count(progress, "skin").value_or(0);
        // The account's skins are the server's to say: those it paid for, and a visitor's
        // brought by the account's first merge. A device's others are not the account's.
        for (std::size_t skin = 0; skin < owned.size(); ++skin) data.playerState[skin] = owned[skin] ? 1 : 0;
        // Exactly one skin must end up worn, and it must be owned: skins [2] with skin 1 gives {1,
        // 0, 1}, and as 1 is not owned the result is {2, 0, 1}.
        if (worn < 0 || worn >= static_cast<int>(owned.size()) || data.playerState[static_cast<std::size_t>(worn)] == 0)
            worn = 0;
        data.playerState[static_cast<std::size_t>(worn)] = 2;
        Session().Wear(worn);
    }
    if (auto records = progress.find("records"); records != progress.end()) {
        TakeRecords(*records);
        SaveRecords();
    }
    // Saved and counted before the listeners run, so they find the finished state.
    data.SaveLocalData();
    ++progressChanges_;
    Notify();
}

std::optional<std::int32_t> ProgressSync::AnsweredReward(const std::string& id) const {
    auto found = answeredRewards_.find(id);
    // Nothing means no reward is known for this operation in this run, which differs from a known
    // reward of 0.
    if (found == answeredRewards_.end()) return std::nullopt;
    return found->second;
}

void ProgressSync::ApplyReport(const std::string& id, const std::string& userId, int level, const OrderedJson& result) {
    // Kept before the level and account checks, so the reward can be looked up even when the rest
    // is not applied.
    if (std::optional<std::int32_t> reward = count(result, "reward")) answeredRewards_[id] = *reward;
    if (level < 0 || level >= MapContainer::LEVEL_TOTAL) return;
    const auto index = static_cast<std::size_t>(level);
    // The device's progress is this account's, or joins it at the next merge.
    if (userId == progressAccount_ || progressAccount_.empty()) {
        LocalData& data = Session().Save();
        if (std::optional<std::int32_t> best = count(result, "best"))
            data.levelStep[index] = lowerBest(data.levelStep[index], *best);
        if (std::optional<std::int32_t> unlocked = count(result, "levelCurMax"))
            data.levelCurMax = std::max(data.levelCurMax, std::clamp<std::int32_t>(*unlocked, 1, MapContainer::LEVEL_TOTAL));
        data.SaveLocalData();
        ++progressChanges_;
    }
    // Records concern all players, so they are taken whichever account reported, but only as a
    // complete pair.
    std::optional<std::int32_t> fewest = count(result, "fewest");
    std::optional<std::int32_t> solvers = count(result, "solvers");
    if (fewest && solvers && index < records_.size()) {
        records_[index] = {*fewest, *solvers};
        SaveRecords();
    }
    Notify();
}

void ProgressSync::TakeRecords(const OrderedJson& records) {
    if (!records.is_array()) return;
    // An answer can be stored even if Load has not sized the list; the loop below would otherwise
    // keep nothing.
    if (records_.size() != static_cast<std::size_t>(MapContainer::LEVEL_TOTAL))
        records_.assign(static_cast<std::size_t>(MapContainer::LEVEL_TOTAL), Record{});
    for (std::size_t level = 0; level < records.size() && level < records_.size(); ++level) {
        std::optional<std::int32_t> fewest = count(records[level], "fewest");
        std::optional<std::int32_t> solvers = count(records[level], "solvers");
        // An incomplete entry leaves the last known record in place. Saving and notifying are left
        // to the callers.
        if (fewest && solvers) records_[level] = {*fewest, *solvers};
    }
}
