#include "platform/store/SecretService.h"

#include <libsecret/secret.h>

#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>

namespace platform {
namespace {

const SecretSchema* schema() {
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
    if (address && *address) return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || !*runtime) return false;
    struct stat info {};
    std::string bus = std::string(runtime) + "/bus";
    return ::stat(bus.c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
}

std::string takeMessage(GError* error) {
    std::string text = error && error->message ? error->message : "unknown error";
    if (error) g_error_free(error);
    return text;
}

}  // namespace

bool SecretService::available(std::string& reason) {
    if (!sessionBusKnown()) {
        reason = "no D-Bus session";
        return false;
    }
    std::string error;
    lookup("crateline-probe", error);
    if (!error.empty()) {
        reason = error;
        return false;
    }
    return true;
}

std::optional<std::string> SecretService::lookup(std::string_view name, std::string& error) {
    std::string key(name);
    GError* failure = nullptr;
    gchar* secret = secret_password_lookup_sync(schema(), nullptr, &failure, "name", key.c_str(), nullptr);
    if (failure) {
        error = takeMessage(failure);
        return std::nullopt;
    }
    error.clear();
    if (!secret) return std::nullopt;
    std::string value = secret;
    secret_password_free(secret);
    return value;
}

bool SecretService::store(std::string_view name, std::string_view value, std::string& error) {
    std::string key(name);
    std::string secret(value);
    if (secret.find('\0') != std::string::npos) {
        error = "the keyring cannot hold a value with a NUL character";
        return false;
    }
    std::string label = "Crateline " + key;
    GError* failure = nullptr;
    gboolean ok = secret_password_store_sync(schema(), SECRET_COLLECTION_DEFAULT, label.c_str(),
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
    GError* failure = nullptr;
    secret_password_clear_sync(schema(), nullptr, &failure, "name", key.c_str(), nullptr);
    if (failure) {
        error = takeMessage(failure);
        return false;
    }
    return true;
}

}  // namespace platform
