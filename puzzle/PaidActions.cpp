/*
 * Takes gold for a screen action and runs the action once the payment stands. For a visitor Pay
 * deducts and gives in the same call; for an account it leaves the ledger a callback that gives,
 * holds or refuses when the answer comes. Callbacks keep only a weak_ptr to Core, so replacing or
 * destroying Core cuts off late answers. attempt_ ties the ledger's payments to one try at a
 * level, and NewAttempt moves it on.
 */
#include "puzzle/PaidActions.h"

#include <vector>

#include "player/GameSession.h"
#include "player/GoldLedger.h"
#include "player/LanguageData.h"
#include "player/LocalData.h"

struct PaidActions::Core {
    Screen screen;
    std::vector<std::function<void()>> held;  // paid while paused, given when play goes on
};

PaidActions::PaidActions(Screen screen) : core_(std::make_shared<Core>(Core{std::move(screen), {}})) {}

PaidActions::~PaidActions() { Unlisten(); }

void PaidActions::Listen() {
    // Keeps repeated calls to a single registration. Unlisten uses the stored ledger, so the
    // listener is removed where it was added.
    Unlisten();
    listened_ = &Session().Gold();
    std::weak_ptr<Core> core = core_;
    listener_ = listened_->OnChanged([core] {
        if (auto alive = core.lock(); alive && alive->screen.changed) alive->screen.changed();
    });
}

void PaidActions::Unlisten() {
    if (listened_ && listener_) listened_->RemoveListener(listener_);
    listened_ = nullptr;
    listener_ = 0;
}

void PaidActions::Stop() {
    Unlisten();
    // The new Core copies the Screen callbacks, so Listen and Pay still work afterwards; held
    // actions go with the old one.
    core_ = std::make_shared<Core>(Core{core_->screen, {}});  // the answers on their way find nothing
}

bool PaidActions::Account() const { return !Session().AccountUser().empty(); }

std::int32_t PaidActions::Gold() const { return Session().Save().GetGold(); }

std::string PaidActions::GoldText() const { return Session().Gold().GoldText(); }

bool PaidActions::Pay(const std::string& purpose, std::int32_t price, const std::string& visitorShortText,
                      std::function<void()> give, std::function<void()> refused, platform::OrderedJson payload) {
    const Screen& screen = core_->screen;
    LocalData& data = Session().Save();
    if (!Account()) {
        if (data.GetGold() < price) {
            screen.goldShort(visitorShortText);
            return false;
        }
        data.SetGold(-price);
        screen.changed();
        give();
        return true;
    }
    GoldLedger& ledger = Session().Gold();
    if (ledger.Waits(purpose, attempt_)) return false;  // one press, one payment
    if (data.GetGold() < price) {
        screen.goldShort(LanguageData::GOLD_NOT_ENOUTH);
        return false;
    }
    std::weak_ptr<Core> core = core_;
    ledger.Spend(price, purpose, attempt_,
                 [core, give = std::move(give), refused = std::move(refused)](GoldLedger::Answer answer,
                                                                               const std::string&) {
                     const auto alive = core.lock();
                     if (!alive) return;
                     if (answer == GoldLedger::Answer::Refused) {
                         alive->screen.goldShort(LanguageData::GOLD_NOT_ENOUTH);
                         if (refused) refused();
                         return;
                     }
                     // Any answer other than Refused counts as paid.
                     alive->screen.changed();
                     // Asked when the answer arrives, not at the press, since the screen may have
                     // been paused in between.
                     if (alive->screen.paused()) alive->held.push_back(give);
                     else give();
                 },
                 std::move(payload));
    screen.changed();
    return true;
}

bool PaidActions::OnItsWay(const std::string& purpose) const {
    return Account() && Session().Gold().Waits(purpose, attempt_);
}

void PaidActions::NewAttempt() {
    core_->held.clear();
    GoldLedger& ledger = Session().Gold();
    // attempt_ is 0 until the first call, when there is nothing to end.
    if (attempt_ != 0) ledger.EndAttempt(attempt_);
    // Whatever is asked from now on belongs to the next attempt.
    attempt_ = ledger.NewAttempt();
    core_->screen.changed();
}

void PaidActions::Resume() {
    // Moved out before running, because an action may itself add to or clear held, which would
    // upset a loop over it.
    auto held = std::move(core_->held);
    core_->held.clear();
    for (auto& action : held) action();
}
