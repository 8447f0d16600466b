// The account data on the real save store and credential store: defaults, the save and load
// round trip, the log lines, and the move of an old plain password into the credential store.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "tests/account/AccountTestSupport.h"

using account_test::LogCapture;
using account_test::Stores;
using account_test::TempFolder;

namespace {

class AccountDataLogin : public ::testing::Test {
protected:
    AccountDataLogin() : log(folder / "debug.log"), stores(folder.path()) {}

    // A new game scene with the account data: Awake loads.
    DataLogin& start() {
        driver = std::make_unique<platform::HeadlessDriver>();
        return *driver->scene().CreateObject("DataLogin")->AddComponent<DataLogin>();
    }
    void restart() {
        driver.reset();
        stores.reopen();
    }

    TempFolder folder;
    LogCapture log;
    Stores stores;
    std::unique_ptr<platform::HeadlessDriver> driver;
};

TEST_F(AccountDataLogin, AFreshDeviceStartsWithTheInitialValues) {
    DataLogin& data = start();
    EXPECT_EQ(DataLogin::instance, &data);
    EXPECT_EQ(data.userAccount, "");
    EXPECT_EQ(data.userID, "");
    EXPECT_EQ(data.userPasswrod, "");
    EXPECT_EQ(data.userDataRemember, 1);
    EXPECT_EQ(data.LoginType, 0);
    EXPECT_EQ(data.CurGoldConsumeNum, 0);
    EXPECT_EQ(data.CurConsumeGoldIndex, 0);
    EXPECT_EQ(data.CurAddGold, 0);
    EXPECT_EQ(log.debugLines(), (std::vector<std::string>{"加载玩家本地账号数据", "userAccount=userID=",
                                                          "userDataRemember=1LoginType=0"}));
}

TEST_F(AccountDataLogin, SavedValuesComeBackAfterARestartAndThePasswordStaysOutOfThePlainStore) {
    DataLogin& data = start();
    data.SetUserAccount("player@example.test");
    data.SetUserID("17");
    data.SetUserPasswrod("s3cret-Pass");
    data.SetUserDataRemember(0);
    data.LoginType = 1;
    data.SetTokne("tok");
    data.SetCode("4711");
    data.CurAccount = "cur@example.test";
    data.SaveLocalUserData();
    const std::vector<std::string> lines = log.debugLines();
    EXPECT_EQ(std::vector<std::string>(lines.end() - 3, lines.end()),
              (std::vector<std::string>{"存储玩家本地账号数据", "userAccount=player@example.testuserID=17",
                                        "userDataRemember=0 LoginType=1"}));

    restart();
    DataLogin& again = start();
    EXPECT_EQ(again.GetUserAccount(), "player@example.test");
    EXPECT_EQ(again.GetUserID(), "17");
    EXPECT_EQ(again.GetUserPassword(), "s3cret-Pass");
    EXPECT_EQ(again.GetUserDataRemember(), 0);
    EXPECT_EQ(again.LoginType, 1);
    // Memory-only values start empty in every run.
    EXPECT_EQ(again.GetToken(), "");
    EXPECT_EQ(again.GetCode(), "");
    EXPECT_EQ(again.CurAccount, "");

    EXPECT_FALSE(stores.values().hasKey("userPasswrod"));
    EXPECT_EQ(stores.credentials().get("userPasswrod"), "s3cret-Pass");
    EXPECT_FALSE(log.contains("s3cret-Pass"));
    // The save file itself never holds the password.
    std::ifstream file(folder / "save.db", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes.find("s3cret-Pass"), std::string::npos);
    struct stat info {};
    ASSERT_EQ(::stat((folder / "credentials").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST_F(AccountDataLogin, ChangesWithoutASaveAreLostAtRestart) {
    DataLogin& data = start();
    data.SetUserAccount("a@b.cd");
    data.SaveLocalUserData();
    data.SetUserDataRemember(0);  // the remember toggle does not save
    data.SetUserAccount("");
    restart();
    DataLogin& again = start();
    EXPECT_EQ(again.userDataRemember, 1);
    EXPECT_EQ(again.userAccount, "a@b.cd");
}

TEST_F(AccountDataLogin, AnOldPlainPasswordMovesIntoTheCredentialStore) {
    stores.values().setString("userPasswrod", "legacy-pw");
    stores.values().setString("userAccount", "old@example.test");
    ASSERT_TRUE(stores.values().flush());
    restart();

    DataLogin& data = start();
    EXPECT_EQ(data.userPasswrod, "legacy-pw");
    EXPECT_EQ(data.userAccount, "old@example.test");
    EXPECT_FALSE(stores.values().hasKey("userPasswrod"));
    EXPECT_EQ(stores.credentials().get("userPasswrod"), "legacy-pw");
    EXPECT_EQ(log.text().find("legacy-pw"), std::string::npos);

    // The removal reached the disk at once: a restart without any save finds the key gone
    // and the password still offered.
    restart();
    DataLogin& again = start();
    EXPECT_FALSE(stores.values().hasKey("userPasswrod"));
    EXPECT_EQ(again.userPasswrod, "legacy-pw");
}

TEST_F(AccountDataLogin, APlainPasswordStaysWhereItIsWhenTheCredentialStoreCannotTakeIt) {
    stores.values().setString("userPasswrod", "legacy-pw");
    ASSERT_TRUE(stores.values().flush());
    // A credential folder that cannot be used: a plain file in its place.
    std::filesystem::remove_all(folder / "credentials");
    std::ofstream(folder / "credentials") << "not a folder";
    restart();

    DataLogin& data = start();
    EXPECT_EQ(data.userPasswrod, "legacy-pw");
    EXPECT_TRUE(stores.values().hasKey("userPasswrod"));
    EXPECT_TRUE(log.contains("could not be moved into the credential store"));
    EXPECT_EQ(log.text().find("legacy-pw"), std::string::npos);
}

TEST_F(AccountDataLogin, StoredValuesOfTheWrongTypeLeaveTheInitialValues) {
    stores.values().setInt("userAccount", 5);
    stores.values().setString("LoginType", "1");
    ASSERT_TRUE(stores.values().flush());
    restart();
    DataLogin& data = start();
    EXPECT_EQ(data.userAccount, "");
    EXPECT_EQ(data.LoginType, 0);
}

TEST_F(AccountDataLogin, AFailedLoginThenAVisitorSaveLeavesEmptyCredentials) {
    DataLogin& data = start();
    data.userAccount = "a@b.cd";
    data.userPasswrod = "pw1";
    data.SaveLocalUserData();
    // What the failure path of a login request does, then the visitor login's save.
    data.userAccount.clear();
    data.userPasswrod.clear();
    data.LoginType = 0;
    data.SaveLocalUserData();
    restart();
    DataLogin& again = start();
    EXPECT_EQ(again.userAccount, "");
    EXPECT_EQ(again.userPasswrod, "");
}

}  // namespace
