#include "player/GoldLedger.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <memory>

#include "account/DataLogin.h"
#include "account/NetClient.h"
#include "platform/log/DebugLog.h"
#include "platform/store/KeyValueStore.h"
#include "puzzle/core/LevelResult.h"
#include "player/LocalData.h"
#include "player/ProgressSync.h"
#include "player/Utils.h"

namespace {

constexpr const char* kOperationsKey = "goldOperations";
constexpr const char* kSerialKey = "goldOperationSerial";
constexpr const char* kDeviceKey = "goldDeviceId";
constexpr const char* kAdd = "addGold";
constexpr const char* kConsume = "consumeGold";
constexpr const char* kReportWin = "reportWin";
constexpr const char* kReportSkip = "reportSkip";
constexpr const char* kRefund = "refundGold";

bool isReport(const std::string& kind) { return kind == kReportWin || kind == kReportSkip; }

// The consume-gold index the server client's listeners read (DataLogin.CurConsumeGoldIndex).
constexpr std::int32_t kUndoIndex = 99;
constexpr std::int32_t kSkipIndex = 98;
constexpr std::int32_t kHintIndex = 97;

std::unique_ptr<GoldLedger>& singleton() {
    static std::unique_ptr<GoldLedger> instance;
    return instance;
}

std::int32_t ToGold(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

double steadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// What an operation changes in the balance: a report by what the device expects of it.
std::int64_t deltaOf(const GoldLedger::Operation& op) {
    if (op.returning) return 0;  // its gold comes back, whatever the answer
    if (op.kind == kReportSkip) return op.payload.value("reward", 0) - std::int64_t{op.gold};
    return op.kind == kAdd || op.kind == kReportWin || op.kind == kRefund ? op.gold : -std::int64_t{op.gold};
}

// What an answered operation changed on the server: a report's answer says.
std::int64_t answeredDelta(const GoldLedger::Operation& op, const platform::OrderedJson& result) {
    const auto member = [&](const char* name, std::int64_t otherwise) {
        auto found = result.find(name);
        return found != result.end() && found->is_number_integer() ? found->get<std::int64_t>() : otherwise;
    };
    if (op.kind == kReportWin) return member("reward", op.gold);
    if (op.kind == kReportSkip) return member("reward", op.payload.value("reward", 0)) - member("price", op.gold);
    return op.kind == kAdd || op.kind == kRefund ? op.gold : -std::int64_t{op.gold};
}

std::int32_t consumeIndexOf(const GoldLedger::Operation& op) {
    if (op.purpose == "undo") return kUndoIndex;
    if (op.purpose == "skip") return kSkipIndex;
    if (op.purpose == "hint") return kHintIndex;
    if (op.purpose == "skin") return op.payload.value("skin", 0);
    return 0;
}

// The server's words that mean "not now" rather than "no": the operation waits.
bool isPassingRefusal(const std::string& message) {
    return message.find("log in") != std::string::npos || message.find("busy") != std::string::npos;
}

}  // namespace

GoldLedger& GoldLedger::GetInstance() {
    if (!singleton()) singleton() = std::make_unique<GoldLedger>();
    return *singleton();
}

void GoldLedger::ResetInstance() { singleton().reset(); }

bool GoldLedger::IsAccount() { return !GameSession::Game().AccountUser().empty(); }

std::string GoldLedger::CurrentUser() const { return Session().AccountUser(); }

void GoldLedger::Load() {
    operations_.clear();
    platform::KeyValueStore* store = Session().Store();
    if (!store) return;
    const std::string text = store->getString(kOperationsKey, "[]");
    std::optional<platform::OrderedJson> list = platform::parseJson(text);
    if (!list || !list->is_array()) {
        platform::DebugLog::error("Gold: the stored gold changes cannot be read; they are kept as they are");
        return;
    }
    for (const platform::OrderedJson& item : *list) {
        if (!item.is_object()) continue;
        Operation op;
        op.id = item.value("id", "");
        op.userId = item.value("userId", "");
        op.kind = item.value("kind", "");
        op.gold = item.value("gold", 0);
        op.purpose = item.value("purpose", "");
        if (item.contains("payload") && item["payload"].is_object()) op.payload = item["payload"];
        // A refund saved by an earlier version as a credit goes as the refund of its spend.
        if (op.kind == kAdd && op.purpose == "refund" && op.payload.contains("of")) op.kind = kRefund;
        const bool knownKind = op.kind == kAdd || op.kind == kConsume || op.kind == kRefund || isReport(op.kind);
        if (op.id.empty() || op.userId.empty() || !knownKind || op.gold <= 0) {
            platform::DebugLog::error("Gold: a stored gold change is incomplete and is dropped: " +
                                      platform::toCompactText(item));
            continue;
        }
        // From an earlier run: it may have reached the server, and its attempt is over.
        op.tried = true;
        op.returning = op.kind == kConsume && op.purpose != "skin";
        operations_.push_back(std::move(op));
    }
    if (!operations_.empty())
        Utils::Log("gold changes waiting from an earlier run: " + std::to_string(operations_.size()));
}

void GoldLedger::Save() {
    platform::KeyValueStore* store = Session().Store();
    if (!store) return;
    platform::OrderedJson list = platform::OrderedJson::array();
    for (const Operation& op : operations_) {
        platform::OrderedJson item;
        item["id"] = op.id;
        item["userId"] = op.userId;
        item["kind"] = op.kind;
        item["gold"] = op.gold;
        item["purpose"] = op.purpose;
        item["payload"] = op.payload;
        list.push_back(std::move(item));
    }
    store->setString(kOperationsKey, platform::toCompactText(list));
    // The shown balance goes with the operations it counts.
    store->setInt("gold", Session().Save().Gold);
    Session().Flush();
}

std::string GoldLedger::NewId() {
    platform::KeyValueStore* store = Session().Store();
    std::string device = store ? store->getString(kDeviceKey, "") : std::string();
    if (device.empty()) {
        device = Utils::GetRanomStr(12);
        if (store) store->setString(kDeviceKey, device);
    }
    std::int32_t serial = store ? store->getInt(kSerialKey, 0) : 0;
    static std::int32_t memorySerial = 0;  // without a store ids still differ within the run
    serial = std::max(serial, memorySerial) + 1;
    memorySerial = serial;
    if (store) store->setInt(kSerialKey, serial);
    return device + "-" + std::to_string(serial);
}

GoldLedger::Operation* GoldLedger::Find(const std::string& id) {
    for (Operation& op : operations_)
        if (op.id == id) return &op;
    return nullptr;
}

void GoldLedger::Remove(const std::string& id) {
    operations_.erase(std::remove_if(operations_.begin(), operations_.end(), [&](const Operation& op) { return op.id == id; }),
                      operations_.end());
    done_.erase(id);
}

void GoldLedger::Refresh() { Refresh(CurrentUser()); }

void GoldLedger::Refresh(const std::string& user) {
    if (user.empty()) return;
    std::int64_t sum = 0;
    for (const Operation& op : operations_)
        if (op.userId == user) sum += deltaOf(op);
    if (!serverGold_ || serverGoldUser_ != user) {
        // No balance from the server yet in this run: the shown one already counts what waits.
        serverGold_ = ToGold(Session().Save().Gold - sum);
        serverGoldUser_ = user;
    }
    // The server's number as it is (the login reply's is taken plainly), plus what waits,
    // which never shows below 0.
    Session().Save().Gold = sum == 0 ? *serverGold_ : ToGold(std::max<std::int64_t>(0, *serverGold_ + sum));
}

void GoldLedger::Notify() {
    // A listener may add or remove listeners.
    const auto listeners = listeners_;
    for (const auto& [token, listener] : listeners) listener();
}

int GoldLedger::OnChanged(std::function<void()> listener) {
    listeners_[nextListener_] = std::move(listener);
    return nextListener_++;
}

std::string GoldLedger::Spend(std::int32_t gold, const std::string& purpose, std::int64_t attempt, Done done,
                              platform::OrderedJson payload) {
    Operation op;
    // A skip of a level is reported: the server takes its price and pays its reward in one.
    const bool skip = purpose == "skip" && payload.contains("level");
    op.kind = skip ? kReportSkip : kConsume;
    if (skip) payload["reward"] = puzzle::kRewardSkip;
    op.gold = gold;
    op.purpose = purpose;
    op.payload = std::move(payload);
    op.attempt = attempt;
    return Add(std::move(op), std::move(done));
}

std::string GoldLedger::Credit(std::int32_t gold, const std::string& purpose) {
    Operation op;
    op.kind = kAdd;
    op.gold = gold;
    op.purpose = purpose;
    return Add(std::move(op), {});
}

std::string GoldLedger::ReportWin(int level, const std::string& moves, std::int32_t expectedReward,
                                  std::int32_t bestBefore) {
    Operation op;
    op.kind = kReportWin;
    op.gold = expectedReward;
    op.purpose = "reward";
    op.payload["level"] = level;
    op.payload["moves"] = moves;
    op.payload["bestBefore"] = bestBefore;
    return Add(std::move(op), {});
}

std::map<int, std::int32_t> GoldLedger::BestsBeforeWaitingWins(const std::string& user) const {
    std::map<int, std::int32_t> bests;
    for (const Operation& op : operations_)
        if (op.userId == user && op.kind == kReportWin)
            bests.emplace(op.payload.value("level", -1), op.payload.value("bestBefore", 0));
    return bests;
}

std::string GoldLedger::Add(Operation op, Done done) {
    const std::string user = CurrentUser();
    if (user.empty() || op.gold <= 0) return {};
    Refresh();  // the balance the change starts from
    op.id = NewId();
    op.userId = user;
    const std::string id = op.id;
    operations_.push_back(std::move(op));
    if (done) done_[id] = std::move(done);
    Refresh();
    Save();  // in the save before it leaves
    Notify();
    Pump();
    return id;
}

void GoldLedger::EndAttempt(std::int64_t attempt) {
    if (attempt == 0) return;
    bool changed = false;
    for (auto it = operations_.begin(); it != operations_.end();) {
        if (it->attempt != attempt || it->returning) {
            ++it;
            continue;
        }
        changed = true;
        done_.erase(it->id);
        if (!it->tried && it->id != inFlight_) {
            // Never sent: it simply goes.
            it = operations_.erase(it);
            continue;
        }
        // A skip that may have reached the server stands: the next level opens when it is
        // answered. Gold taken for anything else comes back.
        if (it->kind != kReportSkip) it->returning = true;
        ++it;
    }
    if (!changed) return;
    Refresh();
    Save();
    Notify();
}

bool GoldLedger::Waits(const std::string& purpose, std::int64_t attempt) const {
    const std::string user = CurrentUser();
    return std::any_of(operations_.begin(), operations_.end(), [&](const Operation& op) {
        return op.userId == user && op.purpose == purpose && !op.returning && (attempt == 0 || op.attempt == attempt);
    });
}

bool GoldLedger::WaitsForSkin(int skin) const {
    const std::string user = CurrentUser();
    return std::any_of(operations_.begin(), operations_.end(), [&](const Operation& op) {
        return op.userId == user && op.purpose == "skin" && op.payload.value("skin", -1) == skin;
    });
}

int GoldLedger::WaitingCount() const {
    const std::string user = CurrentUser();
    if (user.empty()) return 0;
    return static_cast<int>(
        std::count_if(operations_.begin(), operations_.end(), [&](const Operation& op) { return op.userId == user; }));
}

std::string GoldLedger::GoldText() const {
    const std::string number = std::to_string(Session().Save().Gold);
    return WaitingCount() > 0 ? number + WAITING_MARK : number;
}

void GoldLedger::ServerBalance(std::int32_t gold) {
    // The reply has set the user id already; the login type follows after a login.
    const DataLogin* account = Session().Account();
    const std::string user = account ? account->userID : std::string();
    if (user.empty()) {
        Session().Save().Gold = gold;
        Notify();
        return;
    }
    serverGold_ = gold;
    serverGoldUser_ = user;
    // An operation that may have reached the server already may be counted twice until its
    // answer: the balance is asked again once all are answered.
    for (const Operation& op : operations_)
        if (op.userId == user && op.tried) needsBalance_ = true;
    Refresh(user);
    // The balance asked for after repeats corrects the saved one too.
    if (resyncing_) Save();
    resyncing_ = false;
    Notify();
}

void GoldLedger::LoggedIn() {
    Session().Progress().LoggedIn();
    retryDelay_ = FIRST_RETRY_SECONDS;
    nextTry_ = 0;
    Refresh();
    Notify();
}

std::optional<double> GoldLedger::SecondsBeforeNextTry() const {
    const NetClient* client = Session().Server();
    const DataLogin* data = Session().Account();
    if (!client || !data || client->IsBusy || !inFlight_.empty() || data->token.empty()) return std::nullopt;
    const std::string user = CurrentUser();
    if (user.empty() || std::none_of(operations_.begin(), operations_.end(),
                                     [&user](const Operation& op) { return op.userId == user; }))
        return std::nullopt;
    return std::max(nextTry_ - steadySeconds(), 0.0);
}

void GoldLedger::Pump() {
    NetClient* client = Session().Server();
    DataLogin* data = Session().Account();
    if (!client || !data || client->IsBusy || !inFlight_.empty()) return;
    // After a login the account's progress comes first, so that reports land on it.
    if (Session().Progress().HoldsLedger()) return;
    const std::string user = CurrentUser();
    if (user.empty() || data->token.empty()) return;
    if (steadySeconds() < nextTry_) return;
    Operation* next = nullptr;
    for (Operation& op : operations_)
        if (op.userId == user) {
            next = &op;
            break;
        }
    if (!next) {
        if (needsBalance_) {
            needsBalance_ = false;
            resyncing_ = true;
            client->Client(NetClient::connectState::GetGold);
        }
        return;
    }
    sendingRepeat_ = next->tried;
    next->tried = true;
    inFlight_ = next->id;
    data->CurOperationId = next->id;
    if (isReport(next->kind)) {
        platform::OrderedJson fields;
        fields["level"] = next->payload.value("level", -1);
        fields["attempt"] = next->id;  // ids are unique for ever; a level attempt's are not
        if (next->kind == kReportWin) fields["moves"] = next->payload.value("moves", "");
        client->Client(next->kind == kReportWin ? NetClient::connectState::ReportWin : NetClient::connectState::ReportSkip,
                       std::move(fields));
    } else if (next->kind == kRefund) {
        platform::OrderedJson fields;
        fields["operationId"] = next->id;
        fields["refundOf"] = next->payload.value("of", "");
        client->Client(NetClient::connectState::RefundGold, std::move(fields));
    } else if (next->kind == kAdd) {
        data->CurAddGold = next->gold;
        client->Client(NetClient::connectState::AddGold);
    } else {
        data->CurGoldConsumeNum = next->gold;
        data->CurConsumeGoldIndex = consumeIndexOf(*next);
        // A skin's purchase names the skin: the server records it as the account's.
        platform::OrderedJson fields = platform::OrderedJson::object();
        if (next->purpose == "skin") fields["skin"] = next->payload.value("skin", -1);
        client->Client(NetClient::connectState::ConsumeGold, std::move(fields));
    }
    data->CurOperationId.clear();
    if (!client->IsBusy) inFlight_.clear();  // not sent (no account data): tried again later
}

void GoldLedger::Apply(const Operation& op, const platform::OrderedJson& result) {
    if (isReport(op.kind)) {
        Session().Progress().ApplyReport(op.id, op.userId, op.payload.value("level", -1), result);
        return;
    }
    if (op.purpose != "skin") return;
    const int skin = op.payload.value("skin", -1);
    LocalData& data = Session().Save();
    if (skin < 0 || skin >= static_cast<int>(data.playerState.size())) return;
    auto& state = data.playerState[static_cast<std::size_t>(skin)];
    if (state == 0) state = 1;
    data.SaveLocalData();
    Session().Progress().News();
}

void GoldLedger::Answered(const std::string& id, Answer answer, std::optional<std::int32_t> gold,
                          const std::string& message, const platform::OrderedJson& result) {
    if (id == inFlight_) inFlight_.clear();
    if (answer == Answer::Refused && isPassingRefusal(message)) {
        // Not a "no": kept for the next login or a moment later.
        Unanswered(id);
        return;
    }
    Operation* found = Find(id);
    if (!found) return;
    const Operation op = *found;
    Done done;
    if (auto it = done_.find(id); it != done_.end()) done = std::move(it->second);
    const bool repeat = sendingRepeat_;
    Remove(id);
    retryDelay_ = FIRST_RETRY_SECONDS;
    nextTry_ = 0;

    const bool current = op.userId == CurrentUser() && serverGold_ && serverGoldUser_ == op.userId;
    if (answer == Answer::Applied) {
        if (current) {
            if (gold && !repeat) {
                serverGold_ = *gold;
            } else {
                // A repeat's balance is that of its first answer: asked again once drained.
                serverGold_ = ToGold(*serverGold_ + answeredDelta(op, result));
                if (repeat) needsBalance_ = true;
            }
        }
        Apply(op, result);
        if (op.returning) {
            // Its attempt is over: the gold the server took comes back.
            Operation refund;
            refund.id = NewId();
            refund.userId = op.userId;
            refund.kind = kRefund;
            refund.gold = op.gold;
            refund.purpose = "refund";
            refund.payload["of"] = op.id;
            operations_.push_back(std::move(refund));
        } else if (!done && op.purpose == "skin") {
            Session().Say(SKIN_GIVEN_LATER);
        } else if (!done && op.kind == kReportSkip) {
            Session().Say(SKIP_GIVEN_LATER);
        }
    } else {
        // A skin refused may be the account's already (bought on another device): the
        // account's skins are asked for.
        if (op.purpose == "skin") Session().Progress().News();
        // A credit refused, or a payment whose screen is gone: the balance drops back, and says why.
        if (op.kind == kAdd || (!done && !op.returning && op.kind != kRefund))
            Session().Say("The server did not take " + std::to_string(op.gold) + " gold: " + message);
    }
    Refresh();
    Save();
    if (done && !op.returning) done(answer, message);
    Notify();
}

void GoldLedger::Unanswered(const std::string& id) {
    if (id == inFlight_) inFlight_.clear();
    nextTry_ = steadySeconds() + retryDelay_;
    retryDelay_ = std::min(retryDelay_ * 2, LAST_RETRY_SECONDS);
    Notify();
}
