#pragma once
// Six-digit codes sent to an address: registration codes and password-reset codes. A code
// is valid for a while, works once, and dies after kMaxTries wrong guesses. A new code for
// the same address and purpose replaces the old one. Only a hash of the code is stored.
// Addresses are compared by their addressKey: every spelling of one account shares its codes.

#include "server/database/Database.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace server {

enum class CodePurpose { Register, Reset };

class CodeStore {
public:
    static constexpr int kMaxTries = 5;

    enum class Outcome { Accepted, Wrong, LastTryWrong, Missing, Used, Expired, TooManyTries };

    struct Check {
        Outcome outcome;
        int triesLeft = 0;  // after a wrong guess
    };

    explicit CodeStore(Database& database) : database_(database) {}

    struct Issued {
        std::int64_t id;
        std::string code;
    };
    Issued issue(std::string_view email, CodePurpose purpose, std::int64_t now, std::int64_t lifetimeSeconds);
    // Takes back a code whose message could not be delivered.
    void withdraw(std::int64_t id);
    // Checks a guess and, if right, uses the code up. Commits its own transaction, so a
    // wrong guess counts even when the request fails afterwards.
    Check consume(std::string_view email, CodePurpose purpose, std::string_view guess, std::int64_t now);

private:
    Database& database_;
};

}  // namespace server
