#pragma once
// Owner-only credential files: one file per name in a folder of mode 0700, each file of
// mode 0600. A file is written to a temporary name created with mode 0600 (never wider,
// not even for a moment), synced and renamed over the old one, so a crash leaves either
// the old or the new value.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class CredentialFile {
public:
    explicit CredentialFile(std::filesystem::path folder);

    // The value stored under `name`, or nothing when none is stored or it cannot be read
    // (the reason is logged).
    std::optional<std::string> read(std::string_view name) const;
    bool write(std::string_view name, std::string_view value) const;
    // True when nothing is stored under `name` afterwards.
    bool remove(std::string_view name) const;

    const std::filesystem::path& folder() const { return folder_; }
    // The file that holds `name`; names are encoded so that any text is a safe file name.
    std::filesystem::path pathFor(std::string_view name) const;

private:
    bool prepareFolder() const;

    std::filesystem::path folder_;
};

}  // namespace platform
