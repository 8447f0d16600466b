// Codes through a mail relay: the message arrives with the code; a relay that refuses keeps
// the message queued and tried again until its code expires; the player is told.

#include "tests/server/ServerHarness.h"
#include "tests/server/SmtpTestServer.h"
#include "tests/server/TestCertificate.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <regex>

namespace server_test {
namespace {

// Each test runs a server against a local SMTP relay and follows a code from the request, through
// the relay or the mail_queue table, back into register or resetPassword. Relays that refuse,
// reject the credentials, cannot be reached or show an untrusted certificate must leave the code
// unsent. Retry waits and code expiry follow the harness's clock, but the queue's worker polls in
// real time, so tests first advance the clock and then wait. The TLS test is not run per engine.
class ServerMail : public EngineTest {};

constexpr const char* kRelayUser = "relay-user";
// Contains spaces, so a server that read the credentials file word by word would log in with the
// wrong password.
constexpr const char* kRelayPassword = "relay password 42";

// Points the server at the given relay and writes the login it must use, user on the first line
// and password on the second. The temporary stream closes at the end of its statement, so the file
// is complete before a server starts with these settings. It lies in the storage's folder, so the
// storage has to outlive the server.
server::ServerSettings mailSettings(const TestStorage& storage, const SmtpTestServer& relay) {
    server::ServerSettings settings = storage.settings();
    settings.mailUrl = relay.url();
    settings.mailFrom = "codes@crateline.example";
    settings.mailCredentialsFile = storage.folder() / "relay-credentials";
    std::ofstream(settings.mailCredentialsFile) << kRelayUser << "\n" << kRelayPassword << "\n";
    return settings;
}

// Returns the six digits, or an empty string when the text holds no such code. The full stop in
// the pattern belongs to the match: "code is 1234567." gives no code rather than its first six
// digits.
std::string codeIn(const SmtpTestServer::Received& message) {
    std::smatch match;
    if (!std::regex_search(message.data, match, std::regex("code is ([0-9]{6})\\."))) return "";
    return match[1];
}

std::int64_t queued(ServerHarness& server) {
    server::Database database = server.openDatabase();
    server::Statement count = database.prepare("SELECT count(*) FROM mail_queue");
    // Without a row the result is -1, which equals no count a test expects.
    return count.step() ? count.integer(0) : -1;
}

// Polls `done` for a while: the queue's worker runs on its own time.
bool eventually(const std::function<bool()>& done) {
    // Tries for about 30 seconds, 300 times 100 ms, and looks once more after the last sleep.
    for (int i = 0; i < 300; ++i) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return done();
}

TEST_P(ServerMail, TheCodeArrivesByMailAndRegisters) {
    SmtpTestServer relay(kRelayUser, kRelayPassword);
    TestStorage storage(GetParam());
    ServerHarness server(mailSettings(storage, relay));

    ASSERT_TRUE(isSuccess(server.get("getCode", "?account=Player@Example.com")));
    ASSERT_TRUE(relay.waitForMessages(1));
    SmtpTestServer::Received mail = relay.received()[0];
    EXPECT_EQ(mail.user, kRelayUser);
    EXPECT_EQ(mail.from, "codes@crateline.example");
    ASSERT_EQ(mail.to.size(), 1u);
    EXPECT_EQ(mail.to[0], "Player@Example.com");
    // The line break before "Subject" shows that it starts a header line and is not part of other
    // text.
    EXPECT_NE(mail.data.find("\r\nSubject: Your Crateline registration code\r\n"), std::string::npos) << mail.data;
    EXPECT_NE(mail.data.find("To: Player@Example.com\r\n"), std::string::npos) << mail.data;
    std::string code = codeIn(mail);
    ASSERT_EQ(code.size(), 6u) << mail.data;
    EXPECT_EQ(server.outboxCount(), 0u) << "with a relay no outbox files are written";
    // The message went out while getCode was being answered, so nothing may stay behind for the
    // worker to send again.
    EXPECT_EQ(queued(server), 0);

    Json registered = server.postJson("register", registerBody("Player@Example.com", code, "secret"));
    ASSERT_TRUE(isSuccess(registered));
    ASSERT_TRUE(isSuccess(server.postForm("retrievePassword", "email=player@example.com&userId=")));
    ASSERT_TRUE(relay.waitForMessages(2));
    SmtpTestServer::Received reset = relay.received()[1];
    EXPECT_NE(reset.data.find("Subject: Your Crateline password reset code"), std::string::npos) << reset.data;
    EXPECT_TRUE(isSuccess(server.postJson(
        "resetPassword", "{" + jsonText("code", codeIn(reset)) + "," + jsonText("pwd", "new secret") + "," +
                             jsonText("account", "player@example.com") + "}")));
    EXPECT_TRUE(isSuccess(server.login("player@example.com", "new secret")));
}

TEST_P(ServerMail, ARefusingRelayKeepsTheMessageQueuedAndTriesAgainWithGrowingWaits) {
    SmtpTestServer relay(kRelayUser, kRelayPassword);
    relay.setRefusing(true);
    TestStorage storage(GetParam());
    ServerHarness server(mailSettings(storage, relay));

    EXPECT_TRUE(isRefusal(server.get("getCode", "?account=late@example.com"), "could not be sent yet"));
    // The first try is part of the getCode request, so its refusal is already counted when the
    // reply arrives.
    EXPECT_EQ(relay.refusals(), 1);
    EXPECT_EQ(queued(server), 1);

    // The first retry comes after 30 s, the second 60 s after that.
    server.clock().advance(server::MailQueue::kFirstRetrySeconds);
    ASSERT_TRUE(relay.waitForRefusals(2));
    // The clock now stands 60 s after the first try and 30 s after the second, while the next try
    // is due at 90 s. Three polls in real time give the worker the chance to send too early.
    server.clock().advance(server::MailQueue::kFirstRetrySeconds);
    std::this_thread::sleep_for(std::chrono::milliseconds(3 * server::MailQueue::kPollMilliseconds));
    EXPECT_EQ(relay.refusals(), 2) << "retried before its wait was over";

    // Must come before the clock moves: the try due at 90 s would otherwise be refused again and
    // the wait would grow further.
    relay.setRefusing(false);
    server.clock().advance(server::MailQueue::kFirstRetrySeconds);
    ASSERT_TRUE(relay.waitForMessages(1));
    // The relay has the message before the worker has removed its row, so the empty queue is
    // polled for and not checked at once.
    EXPECT_TRUE(eventually([&] { return queued(server) == 0; }));
    std::string code = codeIn(relay.received()[0]);
    EXPECT_TRUE(isSuccess(server.postJson("register", registerBody("late@example.com", code, "secret"))));
}

TEST_P(ServerMail, AMessageIsGivenUpWhenItsCodeExpiresAndANewCodeReplacesTheQueuedOne) {
    SmtpTestServer relay(kRelayUser, kRelayPassword);
    relay.setRefusing(true);
    TestStorage storage(GetParam());
    ServerHarness server(mailSettings(storage, relay));

    EXPECT_TRUE(isRefusal(server.get("getCode", "?account=first@example.com"), "could not be sent yet"));
    // A second code for the same address takes the place of the first in the queue; the code for
    // another address below gets a row of its own.
    EXPECT_TRUE(isRefusal(server.get("getCode", "?account=first@example.com"), "could not be sent yet"));
    EXPECT_EQ(queued(server), 1) << "the older code's message is dropped";
    EXPECT_TRUE(isRefusal(server.get("getCode", "?account=second@example.com"), "could not be sent yet"));
    EXPECT_EQ(queued(server), 2);

    // After 600 seconds the codes have expired. The relay still refuses at this point, so the
    // queue can empty only by giving the messages up, not by delivering them.
    server.clock().advance(10 * 60);
    EXPECT_TRUE(eventually([&] { return queued(server) == 0; }));
    relay.setRefusing(false);
    // The relay accepts again and the longest possible wait is over, so a message still held
    // anywhere would arrive within these polls.
    server.clock().advance(server::MailQueue::kLongestRetrySeconds);
    std::this_thread::sleep_for(std::chrono::milliseconds(3 * server::MailQueue::kPollMilliseconds));
    EXPECT_TRUE(relay.received().empty());
}

TEST_P(ServerMail, WrongRelayCredentialsAndAnUnreachableRelayQueueTheCode) {
    {
        // The relay expects another password than the one mailSettings writes, so the server's
        // login to it fails. The block ends this server and its relay before the second half
        // starts.
        SmtpTestServer relay(kRelayUser, "another password");
        TestStorage storage(GetParam());
        ServerHarness server(mailSettings(storage, relay));
        EXPECT_TRUE(isRefusal(server.get("getCode", "?account=auth@example.com"), "could not be sent yet"));
        EXPECT_TRUE(relay.received().empty());
        EXPECT_EQ(queued(server), 1);
    }
    // A port that is bound but not listening refuses every connection.
    int closed = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The zeroed port lets the system pick a free one, which getsockname reads back below.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(bind(closed, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(getsockname(closed, reinterpret_cast<sockaddr*>(&address), &length), 0);
    // Needed only because mailSettings takes a relay; its URL is replaced by the closed port.
    SmtpTestServer unused;
    TestStorage storage(GetParam());
    server::ServerSettings settings = mailSettings(storage, unused);
    settings.mailUrl = "smtp://127.0.0.1:" + std::to_string(ntohs(address.sin_port));
    ServerHarness server(settings);
    EXPECT_TRUE(isRefusal(server.get("getCode", "?account=nobody@example.com"), "could not be sent yet"));
    EXPECT_EQ(queued(server), 1);
    // Held open until the checks are done, so that no other process can take the port and answer
    // on it.
    close(closed);
}

TEST_P(ServerMail, LettersBeyondAsciiBeforeTheAtGoOnlyToARelayThatOffersSmtpUtf8) {
    const std::string umlaut = "j\xC3\xB6rg@example.com";
    for (bool offered : {false, true}) {
        SCOPED_TRACE(offered ? "SMTPUTF8 offered" : "no SMTPUTF8");
        // The two empty members are the certificate and key, not needed without TLS; the last one
        // says whether the relay offers SMTPUTF8.
        SmtpTestServer relay(SmtpTestServer::Options{kRelayUser, kRelayPassword, SmtpTestServer::Tls::None, {}, {},
                                                     offered});
        TestStorage storage(GetParam());
        ServerHarness server(mailSettings(storage, relay));
        Json reply = server.get("getCode", accountQuery(umlaut));
        if (offered) {
            EXPECT_TRUE(isSuccess(reply));
            ASSERT_TRUE(relay.waitForMessages(1));
            EXPECT_EQ(relay.received()[0].to, std::vector<std::string>{umlaut});
            EXPECT_NE(relay.received()[0].mailParameters.find("SMTPUTF8"), std::string::npos);
        } else {
            EXPECT_TRUE(isRefusal(reply, "please use another e-mail address"));
            // The refusal has to come before the recipient is named to the relay, and nothing is
            // queued, since a later try at the same relay would end the same way.
            EXPECT_EQ(relay.recipientCommands(), 0) << "the relay saw the address";
            EXPECT_EQ(queued(server), 0);
        }
        // A domain beyond ASCII goes out in its ASCII form, to either relay.
        std::size_t before = relay.received().size();
        // The literal is split because a hex escape takes in every hex digit that follows: the "c"
        // of "cher" would become part of \xBC.
        EXPECT_TRUE(isSuccess(server.get("getCode", accountQuery("x@b\xC3\xBC" "cher.example"))));
        ASSERT_TRUE(relay.waitForMessages(before + 1));
        EXPECT_EQ(relay.received().back().to, std::vector<std::string>{"x@xn--bcher-kva.example"});
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, ServerMail, kBothEngines, engineName);

TEST(ServerMailTls, TheRelayIsReachedThroughStartTlsOrSmtpsAndItsCertificateIsChecked) {
    TempFolder folder;
    std::filesystem::path certificate = folder.path() / "relay.pem", key = folder.path() / "relay-key.pem";
    writeCertificate(certificate, key);
    for (SmtpTestServer::Tls tls : {SmtpTestServer::Tls::StartTls, SmtpTestServer::Tls::Implicit}) {
        const char* what = tls == SmtpTestServer::Tls::StartTls ? "STARTTLS" : "smtps";
        SmtpTestServer relay({kRelayUser, kRelayPassword, tls, certificate, key});
        {
            TestStorage storage;
            server::ServerSettings settings = mailSettings(storage, relay);
            // The relay's own certificate serves as the trusted one. The second server below
            // leaves this out, and that alone makes it turn the same relay down.
            settings.mailCaFile = certificate;
            ServerHarness server(settings);
            ASSERT_TRUE(isSuccess(server.get("getCode", "?account=tls@example.com"))) << what;
            ASSERT_TRUE(relay.waitForMessages(1)) << what;
            EXPECT_TRUE(relay.received()[0].overTls) << what;
            EXPECT_EQ(relay.received()[0].user, kRelayUser) << what;
            EXPECT_EQ(codeIn(relay.received()[0]).size(), 6u) << what;
        }
        // A certificate the server does not trust: the relay is not used.
        TestStorage storage;
        ServerHarness server(mailSettings(storage, relay));
        EXPECT_TRUE(isRefusal(server.get("getCode", "?account=untrusted@example.com"), "could not be sent yet")) << what;
        // The one message is the first server's; the second server delivered none.
        EXPECT_EQ(relay.received().size(), 1u) << what;
    }
}

}  // namespace
}  // namespace server_test
