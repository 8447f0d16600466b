#pragma once
// A fresh folder under /var/tmp, removed at the end. Benchmarks of durable writes use it:
// /var/tmp is disk-backed, while /tmp may be a RAM disk where syncs cost nothing. Where
// /var/tmp cannot be used, the folder is made under the system's temporary folder.

#include <filesystem>
#include <string>

namespace bench_support {

class DiskFolder {
public:
    // `prefix` starts the folder's name, e.g. "crateline-bench".
    explicit DiskFolder(const std::string& prefix);
    ~DiskFolder();
    DiskFolder(const DiskFolder&) = delete;
    DiskFolder& operator=(const DiskFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // The save file the store benchmarks open.
    std::filesystem::path file() const { return path_ / "save.db"; }

private:
    std::filesystem::path path_;
};

}  // namespace bench_support
