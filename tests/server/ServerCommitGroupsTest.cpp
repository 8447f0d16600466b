// Gold changes that arrive together commit together: each write's answer matches what is on
// the database, a write that fails leaves the others of its group alone, and a commit that
// fails fails every write of its group. On real SQLite files and PostgreSQL databases; the
// connections run over several event threads.

#include "tests/server/PostgresCluster.h"
#include "tests/server/ServerHarness.h"

#include "server/database/CommitGroups.h"
#include "server/database/ConnectionPool.h"
#include "server/database/DatabaseError.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <stdexcept>
#include <thread>

namespace server_test {
namespace {

// A scratch database of the engine with one table of its own: entries(id, note), and a
// deferred check that a note names an existing entry, which fails only at COMMIT.
class Scratch {
public:
    explicit Scratch(server::DatabaseEngine engine) {
        if (engine == server::DatabaseEngine::Postgres) {
            postgres_ = PostgresCluster::instance().createDatabase();
            target_.engine = engine;
            target_.url = PostgresCluster::instance().url(postgres_);
            std::ifstream(PostgresCluster::instance().passwordFile()) >> target_.password;
        } else {
            target_ = server::DatabaseTarget::sqlite(folder_.path() / "scratch.db");
        }
        server::Database database(target_);
        if (engine == server::DatabaseEngine::Sqlite) database.execute("PRAGMA journal_mode = WAL");
        database.execute(
            "CREATE TABLE entries (id BIGINT PRIMARY KEY, refers BIGINT REFERENCES entries (id) "
            "DEFERRABLE INITIALLY DEFERRED)");
    }
    ~Scratch() {
        if (!postgres_.empty()) PostgresCluster::instance().dropDatabase(postgres_);
    }

    const server::DatabaseTarget& target() const { return target_; }

    std::vector<std::int64_t> ids() const {
        server::Database database(target_);
        server::Statement query = database.prepare("SELECT id FROM entries ORDER BY id");
        std::vector<std::int64_t> found;
        while (query.step()) found.push_back(query.integer(0));
        return found;
    }

private:
    TempFolder folder_;
    std::string postgres_;
    server::DatabaseTarget target_;
};

void insert(server::Database& database, std::int64_t id, std::optional<std::int64_t> refers = std::nullopt) {
    if (refers) database.prepare("INSERT INTO entries (id, refers) VALUES (?1, ?2)").bind(1, id).bind(2, *refers).run();
    else database.prepare("INSERT INTO entries (id) VALUES (?1)").bind(1, id).run();
}

// Waits (bounded) until `done` holds.
template <class Condition>
bool waitFor(Condition done) {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// A write that holds its group open until released, so that others queue behind it.
class Blocker {
public:
    explicit Blocker(server::CommitGroups& groups)
        : thread_([this, &groups] {
              groups.run(0, [this](server::Database& database) {
                  insert(database, 1000);
                  running_ = true;
                  while (!released_) std::this_thread::sleep_for(std::chrono::milliseconds(1));
              });
          }) {}
    ~Blocker() {
        released_ = true;
        thread_.join();
    }
    bool running() { return waitFor([this] { return running_.load(); }); }

private:
    std::atomic<bool> running_{false};
    std::atomic<bool> released_{false};
    std::thread thread_;
};

// Runs writers 0 .. count-1 at once behind an open group, so that they queue and then
// commit as one group; gives each writer's outcome: "ok", "database error: ..." or the
// message of what else it threw.
std::vector<std::string> runBehindAnOpenGroup(server::CommitGroups& groups, int count,
                                              const std::function<void(server::Database&, int)>& write) {
    std::vector<std::string> outcomes(static_cast<std::size_t>(count));
    std::vector<std::thread> threads;
    {
        Blocker blocker(groups);
        if (!blocker.running()) {
            ADD_FAILURE() << "the open group did not start";
            return outcomes;
        }
        for (int i = 0; i < count; ++i)
            threads.emplace_back([&, i] {
                std::string& outcome = outcomes[static_cast<std::size_t>(i)];
                try {
                    groups.run(i, [&](server::Database& database) { write(database, i); });
                    outcome = "ok";
                } catch (const server::DatabaseError& error) {
                    outcome = std::string("database error: ") + error.what();
                } catch (const std::exception& error) {
                    outcome = error.what();
                }
            });
        EXPECT_TRUE(waitFor([&] { return groups.waiting() == static_cast<std::size_t>(count); }))
            << "the writers did not queue behind the open group";
    }
    for (std::thread& thread : threads) thread.join();
    return outcomes;
}

class ServerCommitGroups : public EngineTest {};

// Each write learns its own outcome: one that fails by itself is undone alone.
TEST_P(ServerCommitGroups, WritesWaitingTogetherCommitTogetherAndAFailedWriteIsUndoneAlone) {
    Scratch scratch(GetParam());
    server::ConnectionPool pool(scratch.target(), 8);
    server::CommitGroups groups(pool, 1);
    constexpr int kWriters = 12;
    constexpr int kFailing = 7;  // inserts its row, then fails
    std::vector<std::string> outcomes = runBehindAnOpenGroup(groups, kWriters, [](server::Database& database, int i) {
        insert(database, i);
        if (i == kFailing) throw std::runtime_error("refused after writing");
    });
    for (int i = 0; i < kWriters; ++i)
        EXPECT_EQ(outcomes[static_cast<std::size_t>(i)], i == kFailing ? "refused after writing" : "ok") << i;
    std::vector<std::int64_t> expected;
    for (int i = 0; i < kWriters; ++i)
        if (i != kFailing) expected.push_back(i);
    expected.push_back(1000);
    EXPECT_EQ(scratch.ids(), expected);
    server::CommitGroups::Counts counts = groups.counts();
    EXPECT_EQ(counts.groups, 2u) << "the open group, then the twelve together";
    EXPECT_EQ(counts.writes, static_cast<std::uint64_t>(kWriters + 1));
}

TEST_P(ServerCommitGroups, AFailedCommitFailsEveryWriteOfItsGroupAndKeepsNoneOfThem) {
    Scratch scratch(GetParam());
    server::ConnectionPool pool(scratch.target(), 8);
    server::CommitGroups groups(pool, 1);
    constexpr int kWriters = 6;
    // Writer 3 refers to an entry that never exists: each statement passes, the deferred
    // check fails the group's COMMIT.
    std::vector<std::string> outcomes = runBehindAnOpenGroup(groups, kWriters, [](server::Database& database, int i) {
        insert(database, i, i == 3 ? std::optional<std::int64_t>(999) : std::nullopt);
    });
    for (int i = 0; i < kWriters; ++i)
        EXPECT_EQ(outcomes[static_cast<std::size_t>(i)].rfind("database error: ", 0), 0u)
            << i << ": " << outcomes[static_cast<std::size_t>(i)];
    EXPECT_EQ(scratch.ids(), std::vector<std::int64_t>{1000}) << "only the open group committed";
    EXPECT_EQ(groups.counts().groups, 1u);

    // The lane goes on: the next write commits.
    groups.run(5, [](server::Database& database) { insert(database, 5); });
    EXPECT_EQ(scratch.ids(), (std::vector<std::int64_t>{5, 1000}));
}

// Alone in its group, a write has its transaction to itself: a failure rolls it all back.
TEST_P(ServerCommitGroups, AWriteAloneIsRolledBackWhenItFails) {
    Scratch scratch(GetParam());
    server::ConnectionPool pool(scratch.target(), 2);
    server::CommitGroups groups(pool, 4);
    EXPECT_THROW(groups.run(1,
                            [](server::Database& database) {
                                insert(database, 1);
                                throw std::runtime_error("no");
                            }),
                 std::runtime_error);
    groups.run(2, [](server::Database& database) { insert(database, 2); });
    EXPECT_THROW(groups.run(3, [](server::Database& database) { insert(database, 2); }), server::DatabaseError)
        << "a duplicate key";
    EXPECT_EQ(scratch.ids(), std::vector<std::int64_t>{2});
}

INSTANTIATE_TEST_SUITE_P(Engines, ServerCommitGroups, kBothEngines, engineName);

// Many clients at once over four event threads: balance reads and spends on accounts of
// their own, each answer right for its account, every spend counted once.
class ServerEventThreads : public EngineTest {};

TEST_P(ServerEventThreads, ConcurrentRequestsOverSeveralThreadsGetTheirOwnAnswers) {
    TestStorage storage(GetParam());
    server::ServerSettings settings = storage.settings();
    settings.eventThreads = 4;
    settings.threads = 8;
    ServerHarness server(settings);
    constexpr int kAccounts = 8;
    std::vector<Registered> accounts;
    for (int a = 0; a < kAccounts; ++a) {
        accounts.push_back(server.registerAccount("threads" + std::to_string(a) + "@example.com"));
        server.setGold(accounts.back(), 1000 * (a + 1));
    }
    // Requests 2k and 2k+1 go to account k % 8: the first reads its balance, the second spends 1.
    constexpr int kRequests = 480;
    std::vector<std::string> replies = server.inParallel(kRequests, 24, [&](httplib::Client& client, int i) {
        const Registered& who = accounts[static_cast<std::size_t>(i / 2 % kAccounts)];
        if (i % 2 == 0)
            return client.Get((std::string(kApi) + "account?userId=" + who.userId).c_str(),
                              ServerHarness::withToken(who.token));
        return client.Post((std::string(kApi) + "consumeGold").c_str(), ServerHarness::withToken(who.token),
                           goldBody(1, who.userId), "application/json");
    });
    constexpr std::int64_t kSpendsEach = kRequests / kAccounts / 2;
    std::vector<std::set<std::int64_t>> spendAnswers(kAccounts);
    for (int i = 0; i < kRequests; ++i) {
        std::optional<Json> reply = platform::parseJson(replies[static_cast<std::size_t>(i)]);
        ASSERT_TRUE(reply && isSuccess(*reply)) << i << ": " << replies[static_cast<std::size_t>(i)];
        std::int64_t gold = (*reply)["result"]["gold"].get<std::int64_t>();
        std::int64_t start = 1000 * (i / 2 % kAccounts + 1);
        // The accounts' ranges are far apart: another account's balance shows at once.
        EXPECT_LE(gold, start) << i;
        EXPECT_GE(gold, start - kSpendsEach) << i;
        if (i % 2 == 1) spendAnswers[static_cast<std::size_t>(i / 2 % kAccounts)].insert(gold);
    }
    for (int a = 0; a < kAccounts; ++a) {
        std::int64_t start = 1000 * (a + 1);
        // Each spend answered its own new balance: start-1 down to start-30, each once.
        const std::set<std::int64_t>& answers = spendAnswers[static_cast<std::size_t>(a)];
        EXPECT_EQ(answers.size(), static_cast<std::size_t>(kSpendsEach)) << a;
        if (!answers.empty()) {
            EXPECT_EQ(*answers.begin(), start - kSpendsEach) << a;
            EXPECT_EQ(*answers.rbegin(), start - 1) << a;
        }
        EXPECT_EQ(server.balance(accounts[static_cast<std::size_t>(a)]), start - kSpendsEach);
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, ServerEventThreads, kBothEngines, engineName);

}  // namespace
}  // namespace server_test
