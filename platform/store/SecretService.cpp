/*
 * Stores, finds and deletes named secrets through libsecret, which is loaded at run time on first
 * use instead of being linked. Each operation first calls loaded(), because the function pointers
 * in the shared SecretLibrary are null when loading failed. Errors from libsecret arrive as a
 * GError, which takeMessage() turns into text and frees. available() checks for a session bus
 * before it loads anything, then tries a real lookup.
 */
#include "platform/store/SecretService.h"

#include "platform/dynamic/SharedLibrary.h"

#include <libsecret/secret.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

namespace platform {
namespace {

const SecretSchema* schema() {
    // Static, so the pointer stays valid for each call. The entry with a null name ends the
    // attribute list.
    static const SecretSchema value = {
        "org.crateline.Credential",
        SECRET_SCHEMA_NONE,
        {{"name", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
    };
    return &value;
}

// Without a session bus GLib would try to autolaunch one; never do that from the game.
bool sessionBusKnown() {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    // A variable that is set but empty counts as missing.
    if (address && *address) return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || !*runtime) return false;
    struct stat info {};
    std::string bus = std::string(runtime) + "/bus";
    // With XDG_RUNTIME_DIR=/run/user/1000 this looks for a socket at /run/user/1000/bus; a plain
    // file of that name does not count.
    return ::stat(bus.c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
}

// libsecret (and GLib and GIO behind it), opened only where there is a session bus to talk to.
struct SecretLibrary {
    decltype(&secret_password_lookup_sync) lookup = nullptr;
    decltype(&secret_password_store_sync) store = nullptr;
    decltype(&secret_password_clear_sync) clear = nullptr;
    decltype(&secret_password_free) passwordFree = nullptr;
    decltype(&g_error_free) errorFree = nullptr;
    std::string error;

    SecretLibrary() {
        void* handle = shared_library::open("libsecret-1.so.0", error);
        if (!handle) return;
        // Stops at the first function missing; its name is in error.
        if (!shared_library::bind(handle, "secret_password_lookup_sync", lookup, error) ||
            !shared_library::bind(handle, "secret_password_store_sync", store, error) ||
            !shared_library::bind(handle, "secret_password_clear_sync", clear, error) ||
            !shared_library::bind(handle, "secret_password_free", passwordFree, error))
            return;
        // g_error_free belongs to GLib but is looked up through the libsecret handle as well.
        shared_library::bind(handle, "g_error_free", errorFree, error);
    }
    // An empty `error` is the only sign of success, so the pointers may be used only when this is
    // true.
    bool ok() const { return error.empty(); }
};

const SecretLibrary& library() {
    // A failed load is remembered too and not tried again.
    static const SecretLibrary loaded;  // thread-safe, once
    return loaded;
}

bool loaded(std::string& error) {
    // Written only on failure; on success the caller's text stays as it was.
    if (!library().ok()) error = library().error;
    return library().ok();
}

std::string takeMessage(GError* error) {
    // The message is copied before the GError that owns it is freed. A null error is allowed,
    // since a call can fail without giving one.
    std::string text = error && error->message ? error->message : "unknown error";
    if (error) library().errorFree(error);
    return text;
}

}  // namespace

bool SecretService::available(std::string& reason) {
    if (!sessionBusKnown()) {
        reason = "no D-Bus session";
        return false;
    }
    if (!loaded(reason)) return false;
    std::string error;
    lookup("crateline-probe", error);
    // Finding no value under the probe name is fine: it leaves `error` empty and shows that the
    // keyring answered.
    if (!error.empty()) {
        reason = error;
        return false;
    }
    return true;
}

std::optional<std::string> SecretService::lookup(std::string_view name, std::string& error) {
    std::string key(name);
    GError* failure = nullptr;
    if (!loaded(error)) return std::nullopt;
    // The attributes are name and value pairs ended by a null. `key` is a copy because a
    // string_view need not end in NUL.
    gchar* secret = library().lookup(schema(), nullptr, &failure, "name", key.c_str(), nullptr);
    if (failure) {
        error = takeMessage(failure);
        return std::nullopt;
    }
    // Emptied so that the caller can tell "no such value" from a failure, as both return nothing.
    error.clear();
    if (!secret) return std::nullopt;
    std::string value = secret;
    library().passwordFree(secret);
    return value;
}

bool SecretService::store(std::string_view name, std::string_view value, std::string& error) {
    std::string key(name);
    std::string secret(value);
    // The value is passed as a C string, so "ab\0cd" would be stored as "ab" without notice.
    if (secret.find('\0') != std::string::npos) {
        error = "the keyring cannot hold a value with a NUL character";
        return false;
    }
    if (!loaded(error)) return false;
    std::string label = "Crateline " + key;
    GError* failure = nullptr;
    gboolean ok = library().store(schema(), SECRET_COLLECTION_DEFAULT, label.c_str(),
                                             secret.c_str(), nullptr, &failure, "name", key.c_str(),
                                             nullptr);
    if (!ok || failure) {
        error = takeMessage(failure);
        return false;
    }
    return true;
}

bool SecretService::clear(std::string_view name, std::string& error) {
    std::string key(name);
    if (!loaded(error)) return false;
    GError* failure = nullptr;
    // The result is ignored: false without a GError means that nothing matched, and clearing an
    // absent name counts as success.
    library().clear(schema(), nullptr, &failure, "name", key.c_str(), nullptr);
    if (failure) {
        error = takeMessage(failure);
        return false;
    }
    return true;
}

}  // namespace platform
