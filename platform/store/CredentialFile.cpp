/*
 * Turns a credential name into a file name and reads, replaces or deletes that file with plain
 * POSIX calls. Reading, writing and removing first apply the same name check, so a name that is
 * too long once encoded never reaches the disk. Only writing prepares the folder; reading and
 * removing leave it untouched. Failures are logged here and reach the caller just as an empty
 * result or false.
 */
#include "platform/store/CredentialFile.h"

#include "platform/log/DebugLog.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <system_error>

namespace platform {
namespace {

// Limits the encoded length, where an escaped byte counts as three: 66 escaped bytes give 198 and
// pass, 67 give 201 and are refused.
constexpr std::size_t kMaxEncodedName = 200;
constexpr std::size_t kMaxValueBytes = 1 << 20;

// Everything but ASCII letters, digits, '_' and '-' becomes '%' and two hex digits, so "a/b" turns
// into "a%2Fb". As '%' itself is escaped too, two different names never share a file, and no name
// can lead out of the folder.
std::string encodeName(std::string_view name) {
    static const char* hex = "0123456789ABCDEF";
    std::string encoded;
    for (char c : name) {
        auto byte = static_cast<unsigned char>(c);
        bool plain = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                     (byte >= '0' && byte <= '9') || byte == '_' || byte == '-';
        if (plain) {
            encoded += c;
        } else {
            encoded += '%';
            encoded += hex[byte >> 4];
            encoded += hex[byte & 15];
        }
    }
    return encoded;
}

std::string systemError() {
    return std::strerror(errno);
}

// A write may take only part of the data: if 4 of 10 bytes go out, the loop continues with the
// other 6. Empty data succeeds without a write, so an empty value is stored as an empty file.
bool writeAll(int fd, std::string_view data) {
    while (!data.empty()) {
        ssize_t written = ::write(fd, data.data(), data.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

}  // namespace

CredentialFile::CredentialFile(std::filesystem::path folder) : folder_(std::move(folder)) {}

std::filesystem::path CredentialFile::pathFor(std::string_view name) const {
    return folder_ / (encodeName(name) + ".secret");
}

bool CredentialFile::prepareFolder() const {
    std::error_code ec;
    // An error here is not checked, because the mkdir below then fails and reports it.
    if (folder_.has_parent_path()) std::filesystem::create_directories(folder_.parent_path(), ec);
    if (::mkdir(folder_.c_str(), 0700) != 0 && errno != EEXIST) {
        DebugLog::error("Credential folder " + folder_.string() + " cannot be created: " + systemError());
        return false;
    }
    struct stat info {};
    // lstat does not follow links, so a symbolic link in place of the folder is refused even when
    // it points to a folder.
    if (::lstat(folder_.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        DebugLog::error("Credential folder " + folder_.string() + " is not a folder");
        return false;
    }
    if (info.st_uid != ::geteuid()) {
        DebugLog::error("Credential folder " + folder_.string() + " belongs to another user");
        return false;
    }
    // 077 covers the group and other bits: mode 0755 leaves 055 and is tightened, 0700 leaves 0.
    if ((info.st_mode & 077) != 0) {
        if (::chmod(folder_.c_str(), 0700) != 0) {
            DebugLog::error("Credential folder " + folder_.string() + " cannot be made owner-only: " +
                            systemError());
            return false;
        }
        DebugLog::warning("Credential folder " + folder_.string() + " was open to other users; made it owner-only");
    }
    return true;
}

std::optional<std::string> CredentialFile::read(std::string_view name) const {
    if (name.empty() || encodeName(name).size() > kMaxEncodedName) return std::nullopt;
    std::filesystem::path path = pathFor(name);
    int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        // A missing file is the normal case of nothing stored and is not logged.
        if (errno != ENOENT)
            DebugLog::error("Credential file " + path.string() + " cannot be read: " + systemError());
        return std::nullopt;
    }
    struct stat info {};
    // Checks the open descriptor rather than the path, so the file examined is the one read below,
    // even if the path is replaced in between.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid() ||
        static_cast<std::size_t>(info.st_size) > kMaxValueBytes) {
        DebugLog::error("Credential file " + path.string() +
                        " is not a regular file of this user within 1 MiB; ignored");
        ::close(fd);
        return std::nullopt;
    }
    if ((info.st_mode & 077) != 0) {
        ::fchmod(fd, 0600);
        DebugLog::warning("Credential file " + path.string() + " was open to other users; made it owner-only");
    }
    std::string value;
    char buffer[4096];
    for (;;) {
        ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            DebugLog::error("Credential file " + path.string() + " cannot be read: " + systemError());
            ::close(fd);
            return std::nullopt;
        }
        if (got == 0) break;
        value.append(buffer, static_cast<std::size_t>(got));
        if (value.size() > kMaxValueBytes) break;
    }
    ::close(fd);
    return value;
}

bool CredentialFile::write(std::string_view name, std::string_view value) const {
    if (name.empty() || encodeName(name).size() > kMaxEncodedName || value.size() > kMaxValueBytes) {
        DebugLog::error("Credential name or value out of range; not stored");
        return false;
    }
    if (!prepareFolder()) return false;
    std::filesystem::path path = pathFor(name);
    // The temporary file lies in the same folder because rename replaces atomically only within
    // one file system. Its leading dot keeps it apart from stored files, whose encoded names never
    // begin with one.
    std::string temporary = (folder_ / ("." + encodeName(name) + ".XXXXXX")).string();
    // mkstemp replaces the X's in place, so afterwards the string holds the real name that rename
    // and unlink need.
    int fd = ::mkstemp(temporary.data());  // creates the file with mode 0600
    if (fd < 0) {
        DebugLog::error("Credential file in " + folder_.string() + " cannot be created: " + systemError());
        return false;
    }
    // The data must be on disk before the rename, or a crash could leave the final name on
    // incomplete contents.
    bool ok = ::fchmod(fd, 0600) == 0 && writeAll(fd, value) && ::fsync(fd) == 0;
    // Taken at once, since the close and unlink below may overwrite errno.
    std::string reason = ok ? "" : systemError();
    // close can still report a write error; an earlier failure keeps its own reason.
    if (::close(fd) != 0 && ok) {
        ok = false;
        reason = systemError();
    }
    if (ok && ::rename(temporary.c_str(), path.c_str()) != 0) {
        ok = false;
        reason = systemError();
    }
    if (!ok) {
        ::unlink(temporary.c_str());
        DebugLog::error("Credential file " + path.string() + " cannot be written: " + reason);
        return false;
    }
    // Syncing the folder makes the rename itself durable. A failure here does not change the
    // result, as the new file is already in place.
    int folderFd = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0) {
        ::fsync(folderFd);
        ::close(folderFd);
    }
    return true;
}

bool CredentialFile::remove(std::string_view name) const {
    // write refuses such names, so nothing can be stored under them.
    if (name.empty() || encodeName(name).size() > kMaxEncodedName) return true;
    std::filesystem::path path = pathFor(name);
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
        DebugLog::error("Credential file " + path.string() + " cannot be removed: " + systemError());
        return false;
    }
    return true;
}

}  // namespace platform
