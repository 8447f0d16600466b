#pragma once
// Protected storage of credentials (the account password), apart from the save data.
//
// Values go to the desktop's Secret Service when a session keyring answers; otherwise
// (headless runs, no D-Bus session, no keyring daemon) to owner-only files in the given
// folder: the folder has mode 0700, each file mode 0600 and is replaced atomically.
// A value left in a file by an earlier run without keyring is still found, and moves into
// the keyring with the next write. In a browser the values live in memory here, and the page keeps
// them in the browser's storage itself (encrypted with a key that scripts cannot read out).

#include "platform/store/CredentialFile.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class CredentialStore {
public:
    enum class Backend {
        Automatic,  // Secret Service when it answers, else owner-only files
        FileOnly,   // owner-only files, never the Secret Service
        MemoryOnly, // kept in memory for this run only (the web build)
    };

    // `folder` is the credential folder in the user's data folder; created when missing.
    explicit CredentialStore(std::filesystem::path folder, Backend backend = Backend::Automatic);

    // Nothing when no value is stored under `name`.
    std::optional<std::string> get(std::string_view name) const;
    bool set(std::string_view name, std::string_view value);
    bool remove(std::string_view name);

    // True while values go to the Secret Service.
    bool usesSecretService() const { return useSecretService_; }
    // One line naming what protects the values, for logs and reports.
    std::string protection() const;
    // MemoryOnly: every value held, by name (a page keeps them in storage of its own).
    const std::map<std::string, std::string, std::less<>>& memoryValues() const { return memory_; }

private:
    CredentialFile file_;
    bool useSecretService_ = false;
    bool memoryOnly_ = false;
    std::map<std::string, std::string, std::less<>> memory_;
};

}  // namespace platform
