#pragma once
// Where the save data and the account data are kept: one key-value store shared by LocalData,
// DataLogin and Tools, and the protected credential store for the password. The program
// hands both over once at start-up, before the game scene is built; they must outlive every
// user. Without them the game still runs in memory, and each save logs one error line.
// Whatever keeps the player's progress from being saved is told on the message line.

#include <string>

namespace platform {
class CredentialStore;
class KeyValueStore;
}  // namespace platform

class SaveStore {
public:
    static void Use(platform::KeyValueStore* values, platform::CredentialStore* credentials);

    // Null until Use() gave one.
    static platform::KeyValueStore* Values();
    static platform::CredentialStore* Credentials();

    // Writes the save store; when it cannot, says so on the message line and returns false.
    static bool Flush();
    // What the player is told at start about the save: a damaged save set aside (and
    // where), or progress that cannot be saved; empty when all is well.
    static std::string StartNotice();

    static constexpr float START_NOTICE_SECONDS = 6;
    static constexpr float FAILURE_NOTICE_SECONDS = 3;

private:
    static platform::KeyValueStore* values_;
    static platform::CredentialStore* credentials_;
};
