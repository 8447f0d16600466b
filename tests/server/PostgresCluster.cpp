/*
 * Gives tests empty databases on one PostgreSQL cluster, which is found or started at the first
 * instance() call. The constructor reads the server's URL from the state folder and keeps it
 * without the database name. createDatabase() returns a new name, url() turns that name into an
 * address to connect to, and dropDatabase() removes the database again.
 */
#include "tests/server/PostgresCluster.h"

#include "server/config/ServerSettings.h"
#include "server/database/Database.h"

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace server_test {
namespace {

// Throws when the file is missing or empty, so a cluster that did not come up is reported by the
// file it lacks.
std::string firstLine(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::string line;
    if (!std::getline(in, line)) throw std::runtime_error("the PostgreSQL test cluster has no " + file.string());
    return line;
}

void runScript(const std::string& command, const std::filesystem::path& state) {
    std::string line = std::string(CRATELINE_POSTGRES_CLUSTER_SCRIPT) + " " + command + " '" + state.string() + "'";
    if (std::system(line.c_str()) != 0) throw std::runtime_error("could not " + command + " a PostgreSQL test cluster: " + line);
}

}  // namespace

PostgresCluster& PostgresCluster::instance() {
    static PostgresCluster cluster;
    return cluster;
}

PostgresCluster::PostgresCluster() {
    const char* named = std::getenv("CRATELINE_TEST_POSTGRES");
    if (named && *named) {
        // A variable set to an empty string counts as not set.
        state_ = named;
    } else {
        state_ = std::filesystem::temp_directory_path() / ("crateline-postgres-state-" + std::to_string(getpid()));
        ownCluster_ = true;
        runScript("start", state_);
    }
    std::string url = firstLine(state_ / "url");
    // Keeps everything up to and including the last slash: "host:PORT/postgres" becomes
    // "host:PORT/".
    baseUrl_ = url.substr(0, url.rfind('/') + 1);
    passwordFile_ = state_ / "password-file";
}

PostgresCluster::~PostgresCluster() {
    // A cluster named by the environment belongs to whoever started it and keeps running.
    if (!ownCluster_) return;
    try {
        runScript("stop", state_);
        std::filesystem::remove_all(state_);
    } catch (...) {
        // Nothing more to do at exit.
    }
}

std::string PostgresCluster::url(const std::string& database) const { return baseUrl_ + database; }

namespace {

// Connects to the "postgres" database, because PostgreSQL cannot drop the database a session is
// connected to.
server::Database adminConnection(const PostgresCluster& cluster) {
    server::ServerSettings settings;
    settings.databaseUrl = cluster.url("postgres");
    settings.databasePasswordFile = cluster.passwordFile();
    return server::Database(server::databaseTarget(settings));
}

}  // namespace

std::string PostgresCluster::createDatabase() {
    // The process id keeps parallel test processes apart and the atomic counter keeps threads
    // apart, as in test_4711_1 and test_4711_2.
    static std::atomic<int> counter{0};
    std::string name = "test_" + std::to_string(getpid()) + "_" + std::to_string(++counter);
    adminConnection(*this).execute("CREATE DATABASE " + name);
    return name;
}

void PostgresCluster::dropDatabase(const std::string& name) {
    // FORCE ends sessions still connected to the database, which would otherwise make the drop
    // fail.
    adminConnection(*this).execute("DROP DATABASE IF EXISTS " + name + " WITH (FORCE)");
}

}  // namespace server_test
