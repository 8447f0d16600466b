/*
 * Routes each credential call to one of three places: a map in memory, the Secret Service or the
 * owner-only files. The constructor makes the choice, and a failed store in the Secret Service
 * later switches this object to files for good. While the Secret Service is in use the files still
 * matter: lookups fall back to them, and writes and removals clear them.
 */
#include "platform/store/CredentialStore.h"

#include "platform/log/DebugLog.h"
#include "platform/store/SecretService.h"

namespace platform {

CredentialStore::CredentialStore(std::filesystem::path folder, Backend backend) : file_(std::move(folder)) {
    memoryOnly_ = backend == Backend::MemoryOnly;
    // FileOnly leaves both flags false, which sends every call to file_.
    if (backend != Backend::Automatic) return;
    std::string reason;
    useSecretService_ = SecretService::available(reason);
    if (!useSecretService_)
        DebugLog::info("Secret Service not available (" + reason + "); credentials are kept in owner-only files in " +
                       file_.folder().string());
}

std::optional<std::string> CredentialStore::get(std::string_view name) const {
    if (memoryOnly_) {
        auto it = memory_.find(name);
        if (it == memory_.end()) return std::nullopt;
        return it->second;
    }
    if (useSecretService_) {
        std::string error;
        std::optional<std::string> value = SecretService::lookup(name, error);
        // No value and no error means the keyring has no such entry; the file is then tried
        // without a warning.
        if (value) return value;
        if (!error.empty()) DebugLog::warning("Secret Service lookup failed (" + error + "); reading the file");
    }
    return file_.read(name);
}

bool CredentialStore::set(std::string_view name, std::string_view value) {
    if (memoryOnly_) {
        memory_.insert_or_assign(std::string(name), std::string(value));
        return true;
    }
    if (useSecretService_) {
        std::string error;
        if (SecretService::store(name, value, error)) {
            // Goes only after the keyring has accepted the value, so a failed store loses nothing.
            // A file left behind could return an outdated value whenever a lookup falls back to
            // it.
            file_.remove(name);
            return true;
        }
        DebugLog::warning("Secret Service cannot store the credential (" + error +
                          "); keeping it in an owner-only file from now on");
        useSecretService_ = false;
    }
    return file_.write(name, value);
}

bool CredentialStore::remove(std::string_view name) {
    if (memoryOnly_) return memory_.erase(std::string(name)) > 0;
    // The file is removed in keyring mode too, otherwise get would find it again. The result is
    // true only if both removals succeed.
    bool removed = file_.remove(name);
    if (useSecretService_) {
        std::string error;
        if (!SecretService::clear(name, error)) {
            DebugLog::warning("Secret Service cannot remove the credential (" + error + ")");
            removed = false;
        }
    }
    return removed;
}

// Reflects the current state, so the answer changes once set has fallen back to files.
std::string CredentialStore::protection() const {
    if (memoryOnly_) return "memory only, for as long as the page is open";
    if (useSecretService_) return "the desktop's Secret Service (session keyring)";
    return "owner-only files (mode 0600 in folder 0700) in " + file_.folder().string();
}

}  // namespace platform
