// The shop in the real game scene: tabs and balance, buying and wearing skins as a visitor
// and as a logged-in player (through a game server on 127.0.0.1), gold packs through the host
// activity bridge, and the bridge's desktop behaviour.

#include <httplib.h>

#include <chrono>
#include <mutex>
#include <thread>
#include <utility>

#include "account/EventName.h"
#include "account/NetClient.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Image.h"
#include "player/AudioManager.h"
#include "player/LanguageData.h"
#include "player/ViewShop.h"
#include "screens/TipsPanel.h"
#include "screens/ViewSystemTips.h"
#include "tests/app/AppTestSupport.h"

namespace {

using app_test::GameSceneTest;

// A game server that records each request and answers every path with the reply set for it.
class RecordingServer {
public:
    // Holds copies, because httplib's own request object is gone once the handler returns.
    struct Request {
        std::string path;
        std::string body;
    };

    // The order matters: handlers are registered and the port is bound before the thread starts,
    // and the constructor returns only when the server is running, so a test can send a request at
    // once.
    RecordingServer() {
        auto handle = [this](const httplib::Request& request, httplib::Response& response) {
            // The handler runs on the server's threads while the test calls reply() and
            // requests().
            std::lock_guard lock(mutex_);
            requests_.push_back({request.path, request.body});
            auto reply = replies_.find(request.path);
            response.set_content(reply != replies_.end() ? reply->second : R"({"status":"success","result":"ok"})",
                                 "application/json");
        };
        server_.set_keep_alive_max_count(1);  // no idle connection keeps stop() waiting
        server_.Post(R"(/.*)", handle);
        server_.Get(R"(/.*)", handle);
        // The system picks a free port, so test runs side by side do not collide. Binding here,
        // not in the thread, makes port_ known before url() is used.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // stop() makes listen_after_bind() return, which lets join() finish. Without the join,
    // destroying a running std::thread would end the process, and the handler could still touch
    // members being destroyed.
    ~RecordingServer() {
        server_.stop();
        thread_.join();
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    void reply(const std::string& path, std::string body) {
        std::lock_guard lock(mutex_);
        replies_[path] = std::move(body);
    }
    // Returns a copy made under the lock, so the caller can inspect it while the server goes on
    // recording.
    std::vector<Request> requests() {
        std::lock_guard lock(mutex_);
        return requests_;
    }

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    // Guards replies_ and requests_. port_ needs no lock, as it is written before the thread
    // starts.
    std::mutex mutex_;
    std::map<std::string, std::string> replies_;
    std::vector<Request> requests_;
};

const std::string kConsumePath = "/api/client/v1/user/consumeGold";
const std::string kAddGoldPath = "/api/client/v1/user/addGold";

// Drives the real game scene. Tests call OpenShopAsVisitor first and then, if they need a
// logged-in player, BecomeLoggedIn, which changes the running game's singletons.
class ShopTest : public GameSceneTest {
protected:
    // Starts the game with this visitor balance and opens the shop from the menu.
    void OpenShopAsVisitor(int gold) {
        // Stored before Start(), so the game loads this balance as it comes up.
        store.setInt("goldVisitor", gold);
        Start();
        Tap("ViewMenu/buttonShop");
        // A fatal gtest assertion needs a void function and leaves only this helper; the calling
        // test carries on after a failure.
        ASSERT_EQ(step(), UIStep::Shop);
    }
    ViewShop& shop() { return *controller().shopPanel; }
    // One state per skin: 0 not bought, 1 bought, 2 worn. Buying skin 1 turns {2,0,0} into
    // {2,1,0}, and wearing it gives {1,2,0}.
    std::array<std::int32_t, 3> skins() { return data().playerState; }
    std::string tipsText() { return controller().tipsPanel->textInfo->text; }
    bool tipsShown() { return controller().tipsPanel->gameObject().activeSelf(); }
    // Counts over everything played so far, taps included, so tests note the count beforehand and
    // compare the difference. Two effects sharing one clip would be counted together.
    int effectsPlayed(int effect) {
        const platform::ClipId clip = AudioManager::instance->audioClipsOne[static_cast<size_t>(effect)];
        int count = 0;
        for (platform::ClipId played : driver->audio().effectsPlayed()) count += played == clip;
        return count;
    }
    // Logs in as the server would (balance from the server, login type 1).
    void BecomeLoggedIn(RecordingServer& server, int gold) {
        NetClient::instance->webURL = server.url();
        DataLogin::instance->LoginType = 1;
        DataLogin::instance->userID = "17";
        DataLogin::instance->token = "token-17";  // from the login reply
        // Setting the total must not send a request itself: the tests that use this helper expect
        // exactly one request on the server.
        data().SetCoinTotal(gold);
    }
    // Frames until the server client has its reply (real time: the server is another thread).
    void AwaitReply() {
        // Waits at most 400 times 5 ms, about two seconds. The frame step belongs inside the loop
        // so the game can take in the reply while the test waits.
        for (int i = 0; i < 400 && NetClient::instance->IsBusy; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            driver->step();
        }
        ASSERT_FALSE(NetClient::instance->IsBusy) << "no reply from the test server";
        // One more frame, so that work the reply left for the next frame is done before the test
        // looks.
        driver->step();
    }
};

TEST_F(ShopTest, OpensOnTheSkinsTabWithTheBalanceAndReturnsToItsOpener) {
    OpenShopAsVisitor(1234);
    EXPECT_EQ(labelText("ViewShop/counterGold/textGold"), "1234");
    EXPECT_TRUE(shown("ViewShop/objPlayer"));
    EXPECT_FALSE(shown("ViewShop/objGold"));
    // The screen that the back button returns to, here the menu the shop was opened from.
    EXPECT_EQ(shop().nextStep, UIStep::Menu);

    Tap("ViewShop/buttonTypeGold");
    EXPECT_EQ(shop().type, 1);
    EXPECT_FALSE(shown("ViewShop/objPlayer"));
    EXPECT_TRUE(shown("ViewShop/objGold"));
    auto sprite = [&](const char* tab) { return scene().Find(tab)->GetComponent<platform::Image>()->sprite; };
    // In both sprite arrays entry 0 is the selected look and entry 1 the unselected one, so
    // switching tabs swaps the two.
    EXPECT_EQ(sprite("ViewShop/buttonTypeGold"), shop().spriteBtnG[0]);
    EXPECT_EQ(sprite("ViewShop/buttonTypePlayer"), shop().spriteBtnP[1]);

    Tap("ViewShop/buttonBack");
    EXPECT_EQ(step(), UIStep::Menu);
    EXPECT_FALSE(shown("ViewShop"));
    EXPECT_TRUE(shown("ViewMenu"));

    // Opened again, the shop is back on the skins tab.
    Tap("ViewMenu/buttonShop");
    EXPECT_EQ(shop().type, 0);
    EXPECT_TRUE(shown("ViewShop/objPlayer"));
    EXPECT_EQ(sprite("ViewShop/buttonTypePlayer"), shop().spriteBtnP[0]);
    EXPECT_EQ(sprite("ViewShop/buttonTypeGold"), shop().spriteBtnG[1]);

    // The back key of the remote control leaves it too.
    driver->tapKey(platform::Key::Escape);
    EXPECT_EQ(step(), UIStep::Menu);
    EXPECT_FALSE(shown("ViewShop"));
}

// The price is 1000, so this is the boundary where the balance just suffices: 1000 - 1000 = 0. The
// first press buys and the second, on the same button, wears.
TEST_F(ShopTest, AVisitorWithExactlyThePriceBuysASkinThenWearsIt) {
    OpenShopAsVisitor(1000);
    const int buySounds = effectsPlayed(AudioManager::SoundBuy2);
    Tap("ViewShop/objPlayer/buttonP1");
    EXPECT_EQ(data().Gold, 0);
    EXPECT_EQ(data().goldVisitor, 0);
    EXPECT_EQ(skins(), (std::array<std::int32_t, 3>{2, 1, 0}));
    EXPECT_TRUE(tipsShown());
    EXPECT_EQ(tipsText(), LanguageData::BUY_ROLE_SUCCESS);
    EXPECT_EQ(tipsText(), "role buy success");
    EXPECT_EQ(effectsPlayed(AudioManager::SoundBuy2), buySounds + 1);
    EXPECT_EQ(labelText("ViewShop/counterGold/textGold"), "0");
    // The digits in these names are the skin and its state: buttonOjb1_1 shows skin 1 as bought,
    // buttonOjb0_2 shows skin 0 as worn. Just the object for the current state is active.
    EXPECT_TRUE(scene().FindAny("buttonOjb1_1")->activeSelf());
    EXPECT_FALSE(scene().FindAny("buttonOjb1_0")->activeSelf());
    EXPECT_TRUE(scene().FindAny("buttonOjb0_2")->activeSelf());
    // Saved at once: a crash now loses nothing.
    EXPECT_EQ(store.getInt("playerState1", -1), 1);
    EXPECT_EQ(store.getInt("gold", -1), 0);
    // Buying alone does not change the worn skin.
    EXPECT_EQ(GameController::GetInstance().curPlayerID, 0);

    driver->advance(1.2);  // the message panel closes and gives the shop back
    EXPECT_EQ(step(), UIStep::Shop);
    Tap("ViewShop/objPlayer/buttonP1");
    // Wearing moves the 2 to skin 1 and leaves skin 0 at 1, so one skin is worn at a time. It
    // costs nothing, as the balance is already 0.
    EXPECT_EQ(skins(), (std::array<std::int32_t, 3>{1, 2, 0}));
    EXPECT_EQ(GameController::GetInstance().curPlayerID, 1);
    EXPECT_EQ(store.getInt("playerState0", -1), 1);
    EXPECT_EQ(store.getInt("playerState1", -1), 2);
    EXPECT_TRUE(scene().FindAny("buttonOjb1_2")->activeSelf());
    EXPECT_TRUE(scene().FindAny("buttonOjb0_1")->activeSelf());
    EXPECT_FALSE(tipsShown());

    // Pressing the worn skin again only clicks.
    const int clicks = effectsPlayed(AudioManager::SoundButtonClick);
    Tap("ViewShop/objPlayer/buttonP1");
    EXPECT_EQ(skins(), (std::array<std::int32_t, 3>{1, 2, 0}));
    EXPECT_EQ(effectsPlayed(AudioManager::SoundButtonClick), clicks + 1);
    EXPECT_FALSE(tipsShown());
}

TEST_F(ShopTest, ASkinThatCostsMoreThanTheBalanceIsNotBought) {
    // One short of the price of 1000.
    OpenShopAsVisitor(999);
    Tap("ViewShop/objPlayer/buttonP2");
    EXPECT_EQ(tipsText(), "gold not enough");
    EXPECT_EQ(data().Gold, 999);
    EXPECT_EQ(skins(), (std::array<std::int32_t, 3>{2, 0, 0}));
    // While the message is up the shop's buttons do nothing.
    shop().ClickBack();
    // The handlers are called directly, not tapped, so the test rests on their own check of the
    // current screen and not on the message covering the buttons.
    shop().ClickPlayer(1);
    EXPECT_EQ(step(), UIStep::TipsPanel);
    EXPECT_EQ(skins(), (std::array<std::int32_t, 3>{2, 0, 0}));
    driver->advance(1.2);
    EXPECT_EQ(step(), UIStep::Shop);
}

TEST_F(ShopTest, ALoggedInPurchaseWaitsForTheServersConsumeReply) {
    RecordingServer server;
    OpenShopAsVisitor(0);
    BecomeLoggedIn(server, 1500);

    Tap("ViewShop/objPlayer/buttonP2");
    // The balance counts the purchase on its way and says that it waits; the skin waits for
    // the server, and its button takes no second press meanwhile.
    EXPECT_EQ(data().Gold, 500);
    EXPECT_EQ(shop().textGold->text, "500*");
    EXPECT_EQ(skins(), (std::array<std::int32_t, 3>{2, 0, 0}));
    EXPECT_EQ(DataLogin::instance->CurConsumeGoldIndex, 2);
    EXPECT_FALSE(shop().buttonP2->interactable);
    shop().buttonP2->Press();
    AwaitReply();

    std::vector<RecordingServer::Request> requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].path, kConsumePath);
    EXPECT_EQ(requests[0].body.rfind(R"({"gold":1000,"userId":"17","operationId":")", 0), 0u) << requests[0].body;
    EXPECT_NE(requests[0].body.find(R"(,"skin":2})"), std::string::npos) << "the purchase names its skin";
    EXPECT_EQ(data().Gold, 500);
    EXPECT_EQ(shop().textGold->text, "500");
    EXPECT_TRUE(shop().buttonP2->interactable);
    EXPECT_EQ(skins(), (std::array<std::int32_t, 3>{2, 0, 1}));
    EXPECT_EQ(tipsText(), "role buy success");
    EXPECT_EQ(server.requests().size(), 1u);  // taking gold sends no add-gold request
}

TEST_F(ShopTest, ARefusedConsumeOrAnUndosSuccessEventBuysNothing) {
    RecordingServer server;
    // Set before the tap, so the refusal is in place when the request arrives.
    server.reply(kConsumePath, R"({"status":"fail","message":"gold is not enough"})");
    OpenShopAsVisitor(0);
    BecomeLoggedIn(server, 1500);
    Tap("ViewShop/objPlayer/buttonP1");
    AwaitReply();
    EXPECT_EQ(data().Gold, 1500);
    EXPECT_EQ(skins(), (std::array<std::int32_t, 3>{2, 0, 0}));

    // The success event of an undo (index 99) is not the shop's.
    DataLogin::instance->CurConsumeGoldIndex = 99;
    // Raised by hand, without any request. Undo and shop share this event, and only
    // CurConsumeGoldIndex tells them apart.
    EventManage::Instance().Event(EventName::Net_ConsumeGold_Success);
    EXPECT_EQ(skins(), (std::array<std::int32_t, 3>{2, 0, 0}));
    EXPECT_NE(tipsText(), "role buy success");
}

// A refused purchase says why: the shop's own words for the balance, the server's otherwise.
TEST_F(ShopTest, ARefusedPurchaseSaysWhy) {
    RecordingServer server;
    OpenShopAsVisitor(0);
    BecomeLoggedIn(server, 1500);
    const std::pair<const char*, const char*> cases[] = {
        {"not enough gold", "gold not enough"},
        {"this account owns skin 1 already", "this account owns skin 1 already"},
    };
    for (const auto& [message, shown] : cases) {
        server.reply(kConsumePath, std::string(R"({"status":"error","result":null,"message":")") + message + "\"}");
        Tap("ViewShop/objPlayer/buttonP1");
        AwaitReply();
        EXPECT_EQ(tipsText(), shown) << message;
        EXPECT_EQ(data().Gold, 1500);
        EXPECT_EQ(skins(), (std::array<std::int32_t, 3>{2, 0, 0}));
        driver->advance(1.2);  // the tips panel closes
    }
}

TEST_F(ShopTest, CountdownLabelsShowTheLoginDaysLeftForLockedPacks) {
    Start();
    // Changed after Start(), so loading cannot overwrite it. With packs counted from 0, the label
    // shows pack + 1 - loginTimes: pack 1 gives 2 - 1 = 1 and pack 2 gives 3 - 1 = 2.
    data().loginTimes = 1;
    data().goldState = {1, 0, 0};
    Tap("ViewMenu/buttonShop");
    EXPECT_EQ(labelText("textGold1"), "1");
    EXPECT_EQ(labelText("textGold2"), "2");

    // An unlocked pack's label is left as it is.
    Tap("ViewShop/buttonBack");
    data().loginTimes = 2;
    data().goldState = {1, 1, 0};
    Tap("ViewMenu/buttonShop");
    // A recomputed label would now read 2 - 2 = 0, so the 1 proves it was not written.
    EXPECT_EQ(labelText("textGold1"), "1");
    EXPECT_EQ(labelText("textGold2"), "1");
}

TEST_F(ShopTest, OnADesktopAGoldPackOpensNothingAndSaysWhy) {
    app_test::LogCapture log(folder / "log.txt");
    OpenShopAsVisitor(300);
    Tap("ViewShop/buttonTypeGold");
    // The tab says it before any pack is pressed.
    EXPECT_TRUE(shown("ViewShop/objGold/textNotSold"));
    EXPECT_EQ(labelText("ViewShop/objGold/textNotSold"), ViewShop::PACKS_NOT_SOLD);
    Tap("ViewShop/objGold/buttonG2");
    EXPECT_EQ(data().Gold, 300);
    EXPECT_TRUE(shown("ViewSystemTips"));
    EXPECT_EQ(labelText("ViewSystemTips/textTips"), AndroidADAPI::PAY_NOT_AVAILABLE);
    EXPECT_TRUE(log.contains("pay of android mid is 2"));
    EXPECT_TRUE(log.contains(std::string(15, '>')));
    EXPECT_EQ(step(), UIStep::Shop);
}

TEST_F(ShopTest, AHostActivityTakesThePaymentAndItsCallBackCreditsThePack) {
    std::vector<std::pair<std::string, std::string>> calls;
    AndroidADAPI::activity = [&](const std::string& method, const std::string& argument) {
        calls.emplace_back(method, argument);
    };
    OpenShopAsVisitor(300);
    Tap("ViewShop/buttonTypeGold");
    EXPECT_FALSE(shown("ViewShop/objGold/textNotSold"));  // packs are sold here
    Tap("ViewShop/objGold/buttonG1");
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back(), (std::pair<std::string, std::string>{"Pay", "1"}));
    EXPECT_EQ(data().Gold, 300);  // nothing until the host reports the payment

    const int coins = effectsPlayed(AudioManager::SoundBuy);
    AndroidADAPI::instance->GetGold("1");
    EXPECT_EQ(data().Gold, 2800);
    EXPECT_EQ(data().goldVisitor, 2800);
    EXPECT_EQ(store.getInt("gold", -1), 2800);
    EXPECT_EQ(labelText("ViewShop/counterGold/textGold"), "2800");
    EXPECT_EQ(effectsPlayed(AudioManager::SoundBuy), coins + 1);

    // A call-back that names no pack credits nothing.
    for (const char* bad : {"3", "-1", "x", "", "1 ", "01x"}) {
        AndroidADAPI::instance->GetGold(bad);
        EXPECT_EQ(data().Gold, 2800) << '"' << bad << '"';
    }
    // The shop's buttons pay only while the shop is the current screen.
    Tap("ViewShop/buttonBack");
    const size_t before = calls.size();
    ViewShop& s = shop();
    s.ClickGold(0);
    EXPECT_EQ(calls.size(), before);
}

TEST_F(ShopTest, APackCreditedToALoggedInPlayerIsSentToTheServer) {
    RecordingServer server;
    OpenShopAsVisitor(0);
    BecomeLoggedIn(server, 100);
    AndroidADAPI::instance->GetGold("2");
    EXPECT_EQ(data().Gold, 4600);
    AwaitReply();
    std::vector<RecordingServer::Request> requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].path, kAddGoldPath);
    EXPECT_EQ(requests[0].body.rfind(R"({"gold":4500,"userId":"17","operationId":")", 0), 0u) << requests[0].body;
}

TEST_F(ShopTest, TheRefreshButtonAsksTheServerOnlyForALoggedInPlayer) {
    RecordingServer server;
    OpenShopAsVisitor(50);
    // The visitor's client points at the test server too, so a request sent by mistake would be
    // recorded here.
    NetClient::instance->webURL = server.url();
    Tap("ViewShop/buttonRefrush");
    EXPECT_FALSE(NetClient::instance->IsBusy);
    driver->step(5);
    EXPECT_TRUE(server.requests().empty());

    BecomeLoggedIn(server, 50);
    Tap("ViewShop/buttonRefrush");
    AwaitReply();
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].path, "/api/client/v1/user/account");
}

}  // namespace
