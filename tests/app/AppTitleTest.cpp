// The titles of the real scenes: spread letters that stay centred, drop shadows that match
// their titles, and the shop's countdown plates that explain the bare day counts.

#include <string>
#include <vector>

#include "app/scene/PackCountdownPlate.h"
#include "platform/engine/ui/Label.h"
#include "player/GameSession.h"
#include "player/LocalData.h"
#include "player/TextSpacing.h"
#include "player/ViewShop.h"
#include "tests/app/AppTestSupport.h"

namespace {

using app_test::GameSceneTest;
using platform::Vec3;

class AppTitleTest : public GameSceneTest {
protected:
    platform::Label* titleLabel(const std::string& path) {
        platform::GameObject* object = scene().FindAny(path);
        return object ? object->GetComponent<platform::Label>() : nullptr;
    }

    // Checks that the effect on the label spreads every pair of neighbouring quads by its
    // spacing and keeps the line's ink centred where the plain label has it.
    void ExpectSpreadAndCentred(const std::string& path) {
        SCOPED_TRACE(path);
        platform::Label* label = titleLabel(path);
        ASSERT_NE(label, nullptr);
        auto* spacing = label->gameObject().GetComponent<TextSpacing>();
        ASSERT_NE(spacing, nullptr) << "the title carries no letter spacing";
        ASSERT_TRUE(spacing->enabled());
        const float gap = spacing->textSpacing();
        EXPECT_GE(gap, 3);  // wide enough to be seen, narrow enough to read as one title
        EXPECT_LE(gap, 6);

        spacing->SetEnabled(false);
        const std::vector<Vec3> plain = label->mesh().vertices;
        spacing->SetEnabled(true);
        const std::vector<Vec3> spaced = label->mesh().vertices;
        ASSERT_EQ(plain.size(), spaced.size());
        ASSERT_GE(spaced.size(), 8u);
        for (size_t quad = 1; quad < spaced.size() / 4; ++quad) {
            const float plainStep = plain[quad * 4].x - plain[(quad - 1) * 4].x;
            const float spacedStep = spaced[quad * 4].x - spaced[(quad - 1) * 4].x;
            EXPECT_NEAR(spacedStep - plainStep, gap, 0.01f) << "quad " << quad;
        }
        const auto middle = [](const std::vector<Vec3>& v) { return (v.front().x + v[v.size() - 3].x) / 2; };
        EXPECT_NEAR(middle(spaced), middle(plain), gap);  // within the effect's half-step rule
        EXPECT_GT(spaced[spaced.size() - 3].x - spaced.front().x, plain[plain.size() - 3].x - plain.front().x);
    }
};

TEST_F(AppTitleTest, TheScreenTitlesOfTheGameSceneHaveSpreadLetters) {
    Start();
    const std::vector<std::pair<UIStep, std::vector<std::string>>> screens = {
        {UIStep::SelectLevel, {"ViewSelect/title"}},
        {UIStep::ExitPanel, {"ViewGameExit/imgBackRect/title"}},
        {UIStep::Pause, {"ViewPause/frame/title"}},
        {UIStep::Win, {"ViewWin/frame/title"}},
        {UIStep::Lose, {"ViewLose/frame/title"}},
        {UIStep::Shop, {"ViewShop/buttonTypePlayer/caption", "ViewShop/buttonTypeGold/caption"}},
    };
    for (const auto& [screen, titles] : screens) {
        controller().ShowOrHideUI(screen, true, "", 1);
        driver->step();
        for (const std::string& path : titles) {
            EXPECT_TRUE(shown(path)) << path;
            ExpectSpreadAndCentred(path);
        }
        controller().ShowOrHideUI(screen, false, "", 1);
        driver->step();
    }
}

TEST_F(AppTitleTest, TheLogoPromptHasSpreadLetters) {
    StartOnLogo();
    ExpectSpreadAndCentred("ViewLogo/textPressKey");
}

TEST_F(AppTitleTest, ADialogTitleAndItsShadowLayTheSameGlyphs) {
    Start();
    for (UIStep screen : {UIStep::Pause, UIStep::Win, UIStep::Lose, UIStep::ExitPanel})
        controller().ShowOrHideUI(screen, true, "", 1);
    driver->step();
    for (const char* dialog : {"ViewWin/frame/", "ViewPause/frame/", "ViewGameExit/imgBackRect/", "ViewLose/frame/"}) {
        SCOPED_TRACE(dialog);
        platform::Label* title = titleLabel(std::string(dialog) + "title");
        platform::Label* shadow = titleLabel(std::string(dialog) + "titleShadow");
        ASSERT_NE(title, nullptr);
        ASSERT_NE(shadow, nullptr);
        EXPECT_EQ(shadow->text, title->text);
        EXPECT_EQ(shadow->mesh().vertices, title->mesh().vertices);
        // The shadow is drawn first, below and behind the title.
        EXPECT_LT(shadow->transform().localPosition.y, title->transform().localPosition.y);
        platform::GameObject* parent = title->gameObject().parent();
        const auto indexOf = [parent](platform::Label* label) {
            for (int i = 0; i < parent->childCount(); ++i)
                if (parent->child(i) == &label->gameObject()) return i;
            return parent->childCount();
        };
        EXPECT_LT(indexOf(shadow), indexOf(title));
    }
}

TEST(PackCountdownPlateTest, OnlyAPositiveDayCountIsAWait) {
    const std::vector<std::pair<std::string, bool>> cases = {
        {"1", true}, {"2", true}, {"0", false}, {"-1", false}, {"", false}, {"2 days", false}, {"x", false}};
    for (const auto& [text, counts] : cases) EXPECT_EQ(PackCountdownPlate::CountsDays(text), counts) << text;
}

TEST_F(AppTitleTest, TheGoldTabExplainsItsCountdownsAndHidesThemForUnlockedPacks) {
    Start();
    data().loginTimes = 1;
    data().goldState = {1, 0, 0};
    Tap("ViewMenu/buttonShop");
    Tap("ViewShop/buttonTypeGold");
    driver->step();
    EXPECT_TRUE(shown("ViewShop/objGold/buttonG1/countdownPlate/textGold1"));
    EXPECT_TRUE(shown("ViewShop/objGold/buttonG2/countdownPlate/textGold2"));
    EXPECT_EQ(labelText("ViewShop/objGold/buttonG1/countdownPlate/caption"), "Days to unlock");
    EXPECT_EQ(labelText("textGold1"), "1");
    EXPECT_EQ(labelText("textGold2"), "2");

    // A later day: pack 1 is unlocked and its label keeps the old count, which no longer shows.
    Tap("ViewShop/buttonBack");
    data().loginTimes = 2;
    data().goldState = {1, 1, 0};
    Tap("ViewMenu/buttonShop");
    Tap("ViewShop/buttonTypeGold");
    driver->step();
    EXPECT_EQ(labelText("textGold1"), "1");
    EXPECT_FALSE(shown("ViewShop/objGold/buttonG1/countdownPlate"));
    EXPECT_TRUE(shown("ViewShop/objGold/buttonG2/countdownPlate"));
    EXPECT_EQ(labelText("textGold2"), "1");

    // Every pack unlocked: the old counts stay in the labels, no plate shows.
    Tap("ViewShop/buttonBack");
    data().goldState = {1, 1, 1};
    Tap("ViewMenu/buttonShop");
    Tap("ViewShop/buttonTypeGold");
    driver->step();
    EXPECT_FALSE(shown("ViewShop/objGold/buttonG2/countdownPlate"));
}

// The plates follow the save of the shop's session: here its packs wait, the game's are open.
TEST_F(AppTitleTest, TheCountdownPlatesFollowTheSaveOfTheShopsSession) {
    Start();
    data().goldState = {1, 1, 1};
    LocalData own;
    own.loginTimes = 1;
    own.goldState = {1, 0, 0};
    GameSession session;
    session.save = &own;
    ViewShop* shop = scene().FindAny("ViewShop")->GetComponent<ViewShop>();
    shop->UseSession(&session);
    Tap("ViewMenu/buttonShop");
    Tap("ViewShop/buttonTypeGold");
    driver->step();
    EXPECT_TRUE(shown("ViewShop/objGold/buttonG1/countdownPlate"));
    EXPECT_TRUE(shown("ViewShop/objGold/buttonG2/countdownPlate"));
    EXPECT_EQ(labelText("textGold2"), "2");
    shop->UseSession(nullptr);
}

}  // namespace
