#pragma once
// Where the save data and the account data are kept: one key-value store shared by LocalData,
// DataLogin and Tools, and the protected credential store for the password. The program
// hands both over once at start-up, before the game scene is built; they must outlive every
// user. Without them the game still runs in memory, and each save logs one error line.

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

private:
    static platform::KeyValueStore* values_;
    static platform::CredentialStore* credentials_;
};
