/*
 * Tests how CredentialStore keeps secrets on disk and how it picks between the Secret Service and
 * its file backend. Tests that name Backend::FileOnly look at file modes, file names, links and
 * log lines; those that leave the backend out steer the choice through the D-Bus environment
 * variables, which must be set before the store is constructed because the choice is checked right
 * after construction. LogCapture is likewise created before the step whose messages are counted.
 */
#include "platform/store/CredentialStore.h"

#include "tests/platform/store/StoreTestSupport.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

using platform::CredentialStore;
using store_test::LogCapture;
using store_test::readFile;
using store_test::TempFolder;

namespace {

// lstat reports on a link itself rather than its target. The mask drops the file type but keeps
// the setuid, setgid and sticky bits, so a comparison with 0700 also fails if one of those is set.
// After a failed lstat the zeroed struct yields mode 0.
mode_t modeOf(const std::filesystem::path& path) {
    struct stat info {};
    EXPECT_EQ(lstat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

}  // namespace

TEST(StoreCredentials, OwnerOnlyFileRoundTrip) {
    TempFolder folder;
    const auto credentials = folder / "data" / "credentials";
    const mode_t previousMask = umask(0);  // even a permissive umask must not widen the modes
    {
        CredentialStore store(credentials, CredentialStore::Backend::FileOnly);
        EXPECT_FALSE(store.usesSecretService());
        EXPECT_FALSE(store.get("userPasswrod").has_value());
        ASSERT_TRUE(store.set("userPasswrod", "first"));
        // Setting a name again replaces its value, so the four successful calls in this block
        // leave three files.
        ASSERT_TRUE(store.set("userPasswrod", "pa ss\nwörd 密码 \xF0\x9F\x94\x91"));
        // The explicit length keeps the NUL and the 'b' after it; a plain literal would end at
        // "a".
        ASSERT_TRUE(store.set("withNul", std::string("a\0b", 3)));
        ASSERT_TRUE(store.set("empty", ""));
    }
    // The umask belongs to the whole process, so it is put back before other files are made.
    umask(previousMask);

    EXPECT_EQ(modeOf(credentials), 0700u);
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(credentials)) {
        ++files;
        EXPECT_EQ(modeOf(entry.path()), 0600u) << entry.path();
        EXPECT_EQ(entry.path().filename().string().front() == '.', false) << "temporary file left behind";
    }
    EXPECT_EQ(files, 3);

    CredentialStore reopened(credentials, CredentialStore::Backend::FileOnly);
    EXPECT_EQ(reopened.get("userPasswrod"), "pa ss\nwörd 密码 \xF0\x9F\x94\x91");
    EXPECT_EQ(reopened.get("withNul"), std::string("a\0b", 3));
    // An empty value is still a stored value: a missing one would be an empty optional, which does
    // not equal "".
    EXPECT_EQ(reopened.get("empty"), "");
    ASSERT_TRUE(reopened.remove("userPasswrod"));
    // Removing a name that is already gone counts as success.
    EXPECT_TRUE(reopened.remove("userPasswrod"));
    EXPECT_FALSE(reopened.get("userPasswrod").has_value());
    EXPECT_NE(reopened.protection().find("0600"), std::string::npos);
}

TEST(StoreCredentials, NamesCannotLeaveTheFolder) {
    TempFolder folder;
    const auto credentials = folder / "credentials";
    CredentialStore store(credentials, CredentialStore::Backend::FileOnly);
    // Each name would leave the folder, need a subfolder, be hidden or use non-ASCII bytes if it
    // became a file name unchanged. All must still work as ordinary names.
    for (const char* name : {"../escape", "a/b", ".hidden", "..", "名字"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(store.set(name, "value"));
        EXPECT_EQ(store.get(name), "value");
    }
    EXPECT_FALSE(store.set("", "value"));
    // The walk starts one level above the store's folder, so a file written by "../escape" would
    // be seen. Only the credentials folder and its direct children pass, which also rules out a
    // subfolder "a" made for "a/b".
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.path()))
        EXPECT_EQ(entry.path().parent_path() == credentials || entry.path() == credentials, true) << entry.path();
}

TEST(StoreCredentials, WideModesAreTightened) {
    TempFolder folder;
    const auto credentials = folder / "credentials";
    std::filesystem::create_directory(credentials);
    ASSERT_EQ(chmod(credentials.c_str(), 0755), 0);
    LogCapture log(folder / "log.txt");
    CredentialStore store(credentials, CredentialStore::Backend::FileOnly);
    ASSERT_TRUE(store.set("userPasswrod", "s3cr3tValue"));
    EXPECT_EQ(modeOf(credentials), 0700u);

    const auto file = std::filesystem::path(credentials) / "userPasswrod.secret";
    ASSERT_TRUE(std::filesystem::exists(file));
    // The store is already open here, so the wide mode has to be noticed by get itself, not by the
    // constructor.
    ASSERT_EQ(chmod(file.c_str(), 0644), 0);
    EXPECT_EQ(store.get("userPasswrod"), "s3cr3tValue");
    EXPECT_EQ(modeOf(file), 0600u);
    // One line for the folder that was 0755 and one for the file that was 0644.
    EXPECT_EQ(log.count("made it owner-only"), 2);
    EXPECT_EQ(log.count("s3cr3tValue"), 0) << "the value must never reach the log";
}

TEST(StoreCredentials, SymlinkIsNotFollowed) {
    TempFolder folder;
    const auto credentials = folder / "credentials";
    CredentialStore store(credentials, CredentialStore::Backend::FileOnly);
    // This first set makes the store create its folder, which the link below needs.
    ASSERT_TRUE(store.set("other", "x"));
    store_test::writeFile(folder / "elsewhere", "not a credential");
    std::filesystem::create_symlink(folder / "elsewhere", credentials / "userPasswrod.secret");
    LogCapture log(folder / "log.txt");
    // The link's target is a readable file, so a store that followed it would return "not a
    // credential".
    EXPECT_FALSE(store.get("userPasswrod").has_value());
    EXPECT_EQ(log.count("cannot be read"), 1);
}

TEST(StoreCredentials, NoSessionBusFallsBackToTheFileWithOneLine) {
    TempFolder folder;
    // Clearing the address alone is not enough, since D-Bus clients may also look for a socket
    // named "bus" in the runtime folder.
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    setenv("XDG_RUNTIME_DIR", folder.path().c_str(), 1);  // holds no bus socket
    LogCapture log(folder / "log.txt");
    CredentialStore store(folder / "credentials");
    EXPECT_FALSE(store.usesSecretService());
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.count("Secret Service not available (no D-Bus session)"), 1);
    ASSERT_TRUE(store.set("userPasswrod", "abc"));
    // A second store limited to files reads the value back, which shows that the first one really
    // wrote it to disk.
    EXPECT_EQ(CredentialStore(folder / "credentials", CredentialStore::Backend::FileOnly).get("userPasswrod"), "abc");
}

// A real session bus without a keyring daemon, as on a minimal desktop: the store must notice
// quickly and keep working with the file. Where a keyring does answer, it is used instead.
TEST(StoreCredentials, SessionBusWithoutKeyringFallsBackToTheFile) {
    if (access("/usr/bin/dbus-daemon", X_OK) != 0) GTEST_SKIP() << "dbus-daemon is not installed";
    TempFolder folder;
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    pid_t daemon = fork();
    ASSERT_GE(daemon, 0);
    if (daemon == 0) {
        // The daemon is told to print its address to descriptor 1, so the pipe has to take the
        // place of standard output before exec.
        dup2(out[1], 1);
        close(out[0]);
        execl("/usr/bin/dbus-daemon", "dbus-daemon", "--session", "--nofork", "--print-address=1", nullptr);
        // Reached only when exec fails. _exit ends the child without running the parent's test
        // code or exit handlers a second time; the parent then reads end of file and an empty
        // address.
        _exit(127);
    }
    // Without this close the parent would itself hold a write end, and the read loop would never
    // see end of file if the daemon died early.
    close(out[1]);
    std::string address;
    char c;
    while (read(out[0], &c, 1) == 1 && c != '\n') address += c;
    close(out[0]);
    ASSERT_FALSE(address.empty()) << "dbus-daemon printed no address";
    setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);

    {
        LogCapture log(folder / "log.txt");
        auto started = std::chrono::steady_clock::now();
        CredentialStore store(folder / "credentials");
        auto took = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started);
        std::printf("StoreCredentials: Secret Service probe took %.1f ms\n", took.count());
        if (store.usesSecretService()) {
            // With a live keyring the entry goes to the user's own service, hence the distinct
            // name and the removal at the end.
            ASSERT_TRUE(store.set("crateline-test-credential", "k"));
            EXPECT_EQ(store.get("crateline-test-credential"), "k");
            EXPECT_TRUE(store.remove("crateline-test-credential"));
        } else {
            EXPECT_EQ(log.lines().size(), 1u);
            EXPECT_EQ(log.count("Secret Service not available"), 1);
            ASSERT_TRUE(store.set("userPasswrod", "abc"));
            EXPECT_EQ(store.get("userPasswrod"), "abc");
            EXPECT_TRUE(std::filesystem::exists(folder / "credentials" / "userPasswrod.secret"));
        }
    }
    kill(daemon, SIGTERM);
    // Collects the exit status so that the stopped daemon does not remain as a zombie.
    waitpid(daemon, nullptr, 0);
}
