#pragma once
// A fresh folder under the system's temporary folder, removed with all it holds at the end.

#include <filesystem>
#include <string>

namespace test_support {

class TempDir {
public:
    // `prefix` starts the folder's name, e.g. "crateline-store" gives crateline-store-AbC123.
    explicit TempDir(const std::string& prefix = "crateline-test");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

}  // namespace test_support
