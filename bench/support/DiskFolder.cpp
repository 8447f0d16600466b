/*
 * Creates the benchmark's folder through mkdtemp, which writes the unique name into the pattern in
 * place, and deletes it with its contents on destruction.
 */
#include "bench/support/DiskFolder.h"

#include <cstdlib>
#include <system_error>

namespace bench_support {

DiskFolder::DiskFolder(const std::string& prefix) {
    std::string pattern = "/var/tmp/" + prefix + "-XXXXXX";
    if (!mkdtemp(pattern.data())) pattern = (std::filesystem::temp_directory_path() / prefix).string();
    std::filesystem::create_directories(pattern);
    path_ = pattern;
}

DiskFolder::~DiskFolder() {
    std::error_code error;
    // The error_code overload reports a failed removal without throwing from the destructor.
    std::filesystem::remove_all(path_, error);
}

}  // namespace bench_support
