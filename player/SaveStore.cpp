#include "player/SaveStore.h"

platform::KeyValueStore* SaveStore::values_ = nullptr;
platform::CredentialStore* SaveStore::credentials_ = nullptr;

void SaveStore::Use(platform::KeyValueStore* values, platform::CredentialStore* credentials) {
    values_ = values;
    credentials_ = credentials;
}

platform::KeyValueStore* SaveStore::Values() { return values_; }

platform::CredentialStore* SaveStore::Credentials() { return credentials_; }
