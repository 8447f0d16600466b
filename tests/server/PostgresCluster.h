#pragma once
// The PostgreSQL 15 cluster of a test run, on 127.0.0.1: the one CTest's fixture started
// (CRATELINE_TEST_POSTGRES names its state folder), else one this process starts with the
// same script on first use and stops by its PID at exit.

#include <filesystem>
#include <string>

namespace server_test {

class PostgresCluster {
public:
    static PostgresCluster& instance();

    // postgresql://crateline@127.0.0.1:PORT/DATABASE (the password is in passwordFile()).
    std::string url(const std::string& database) const;
    const std::filesystem::path& passwordFile() const { return passwordFile_; }

    // A fresh empty database with a name of its own.
    std::string createDatabase();
    void dropDatabase(const std::string& name);

    ~PostgresCluster();

private:
    PostgresCluster();

    std::filesystem::path state_;
    bool ownCluster_ = false;
    std::string baseUrl_;  // without the database name
    std::filesystem::path passwordFile_;
};

}  // namespace server_test
