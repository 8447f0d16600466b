/*
 * Tests KeyValueStore against real files in a temporary folder: typed values, what a flush
 * commits, and how unusable save files are handled. The usual path is to change values in one
 * store, flush, let its block end so the file is closed, and open a second store on the same path,
 * which can only know what reached the disk. Where the store's own view is not enough, tests read
 * its write-ahead log or open the database directly with SQLite to inspect or plant rows. Broken
 * files are built by a table of small functions that one recovery test runs through.
 */
#include "platform/store/KeyValueStore.h"

#include "tests/platform/store/StoreTestSupport.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdint>

using platform::KeyValueStore;
using store_test::LogCapture;
using store_test::readFile;
using store_test::TempFolder;
using store_test::writeFile;

namespace {

// Commits recorded in the SQLite write-ahead log next to `file`: frames of the current WAL
// generation whose "database size after commit" field is set.
int walCommits(const std::filesystem::path& file) {
    // The log sits beside the save as "save.db-wal". It is read as raw bytes, so no SQLite
    // connection is opened that could disturb it.
    std::string wal = readFile(file.string() + "-wal");
    // Reads a big-endian 32-bit number. Going through uint8_t first stops bytes of 0x80 and above
    // from being sign-extended; bytes 00 00 10 00 give 4096.
    auto word = [&](std::size_t at) {
        return (std::uint32_t(std::uint8_t(wal[at])) << 24) | (std::uint32_t(std::uint8_t(wal[at + 1])) << 16) |
               (std::uint32_t(std::uint8_t(wal[at + 2])) << 8) | std::uint32_t(std::uint8_t(wal[at + 3]));
    };
    // The log header takes 32 bytes; anything shorter holds no frame, and the reads below would
    // run past the end.
    if (wal.size() < 32) return 0;
    std::uint32_t pageSize = word(8), salt1 = word(16), salt2 = word(20);
    int commits = 0;
    // Each frame is a 24-byte header plus one page. With 4096-byte pages they start at 32, 4152,
    // 8272 and so on; an incomplete frame at the end is not counted.
    for (std::size_t frame = 32; frame + 24 + pageSize <= wal.size(); frame += 24 + pageSize) {
        // SQLite reuses the log from its start with new salts, so the first frame with other salts
        // is left over from an earlier generation and ends the count.
        if (word(frame + 8) != salt1 || word(frame + 12) != salt2) break;
        // Only the last frame of a transaction has this field set, so a transaction that writes
        // three pages still counts once.
        if (word(frame + 4) != 0) ++commits;
    }
    return commits;
}

// Appends whole 16-byte pieces, so no UTF-8 character is cut and the result can be longer than
// asked: 300 gives 19 pieces, 304 bytes. A size of 200000 is met exactly.
std::string runOfText(std::size_t bytes) {
    std::string text;
    while (text.size() < bytes) text += "进度 progress ";
    return text;
}

}  // namespace

TEST(StoreValues, RoundTripAcrossReopen) {
    TempFolder folder;
    const auto file = folder / "save.db";
    // Covers both ends of the 32-bit range, zero, a non-ASCII key and the empty key, which is a
    // valid key like the others.
    const std::vector<std::pair<std::string, std::int32_t>> ints = {
        {"gold", 0}, {"levelStep0", 1}, {"minus", -1}, {"min", INT32_MIN}, {"max", INT32_MAX},
        {"金币", 123456}, {"", 42}};
    const std::vector<std::pair<std::string, std::string>> texts = {
        {"empty", ""},
        {"loginDatePerDay", "0000:00:00"},
        {"chinese", "金币消耗成功，处理游戏逻辑"},
        {"emoji", "box \xF0\x9F\x93\xA6 and combining e\xCC\x81"},
        {"lines", "first\nsecond\r\n"},
        {"nul", std::string("before\0after", 12)},
        {"quote'key\"", "it's \"quoted\"; DROP TABLE entries; --"},
        {"long", runOfText(200000)},
    };
    {
        KeyValueStore store(file);
        ASSERT_TRUE(store.persistent());
        for (const auto& [key, value] : ints) store.setInt(key, value);
        for (const auto& [key, value] : texts) store.setString(key, value);
        ASSERT_TRUE(store.flush());
    }
    KeyValueStore reopened(file);
    EXPECT_TRUE(reopened.setAsideFile().empty());
    for (const auto& [key, value] : ints) {
        EXPECT_TRUE(reopened.hasKey(key)) << key;
        // The default 7 is not among the stored values, so a lost entry cannot pass by falling
        // back to it.
        EXPECT_EQ(reopened.getInt(key, 7), value) << key;
    }
    for (const auto& [key, value] : texts) EXPECT_EQ(reopened.getString(key, "default"), value) << key;
}

TEST(StoreValues, DefaultsAndOneTypePerKey) {
    TempFolder folder;
    const auto file = folder / "save.db";
    {
        KeyValueStore store(file);
        EXPECT_FALSE(store.hasKey("gold"));
        EXPECT_EQ(store.getInt("gold", 17), 17);
        EXPECT_EQ(store.getString("userAccount", "none"), "none");

        store.setInt("levelCurMax", 5);
        // Reading a key as the other type gives the caller's default; the number 5 is not
        // converted to "5".
        EXPECT_EQ(store.getString("levelCurMax", "text default"), "text default");
        store.setString("visitorAcc", "abc");
        EXPECT_EQ(store.getInt("visitorAcc", -3), -3);

        // Setting the other type replaces the value and its type.
        store.setString("levelCurMax", "seven");
        EXPECT_EQ(store.getInt("levelCurMax", 1), 1);
        EXPECT_EQ(store.getString("levelCurMax", ""), "seven");
        store.setInt("visitorAcc", 9);
        EXPECT_EQ(store.getString("visitorAcc", "gone"), "gone");
        ASSERT_TRUE(store.flush());
    }
    KeyValueStore reopened(file);
    // The replaced type has to survive on disk as well, with no trace of the earlier number or
    // text.
    EXPECT_EQ(reopened.getString("levelCurMax", ""), "seven");
    EXPECT_EQ(reopened.getInt("levelCurMax", 1), 1);
    EXPECT_EQ(reopened.getInt("visitorAcc", 0), 9);
    EXPECT_EQ(reopened.getString("visitorAcc", "gone"), "gone");
}

TEST(StoreValues, HasAndDeletePersist) {
    TempFolder folder;
    const auto file = folder / "save.db";
    {
        KeyValueStore store(file);
        store.setString("userPasswrod", "secret");
        store.setInt("gold", 10);
        store.setInt("kept", 1);
        ASSERT_TRUE(store.flush());
    }
    {
        KeyValueStore store(file);
        ASSERT_TRUE(store.hasKey("userPasswrod"));
        store.deleteKey("userPasswrod");
        // Deleting an unknown key is allowed and must not create an entry or make the flush fail.
        store.deleteKey("never-there");
        EXPECT_FALSE(store.hasKey("userPasswrod"));
        EXPECT_EQ(store.getString("userPasswrod", "none"), "none");
        // Deleted and set again before the flush: the new value wins.
        store.deleteKey("gold");
        store.setInt("gold", 20);
        ASSERT_TRUE(store.flush());
    }
    KeyValueStore reopened(file);
    EXPECT_FALSE(reopened.hasKey("userPasswrod"));
    EXPECT_FALSE(reopened.hasKey("never-there"));
    // A result of 10 would mean the second store's change was lost, and 0 that the earlier delete
    // was applied after the new value.
    EXPECT_EQ(reopened.getInt("gold", 0), 20);
    EXPECT_EQ(reopened.getInt("kept", 0), 1);
}

TEST(StoreFlush, UnflushedChangesAreLostOnReopen) {
    TempFolder folder;
    const auto file = folder / "save.db";
    {
        KeyValueStore store(file);
        store.setInt("gold", 100);
        ASSERT_TRUE(store.flush());
        // From here on nothing is flushed. Closing the store must drop the changed value, the new
        // key and the deletion alike, so the reopened store shows 100 again.
        store.setInt("gold", 5000);      // SetCoinTotal without a save
        store.setInt("userDataRemember", 0);
        store.deleteKey("gold");
        EXPECT_FALSE(store.hasKey("gold"));
    }
    KeyValueStore reopened(file);
    EXPECT_EQ(reopened.getInt("gold", 0), 100);
    EXPECT_FALSE(reopened.hasKey("userDataRemember"));
}

TEST(StoreFlush, CommitsEveryChangeInOneTransaction) {
    TempFolder folder;
    const auto file = folder / "save.db";
    // This store stays open to the end of the test: SQLite normally folds the log into the
    // database and deletes it when the last connection closes, which would leave nothing to count.
    KeyValueStore store(file);
    store.setInt("doomed", 1);
    ASSERT_TRUE(store.flush());
    // Creating the database may add commits of its own, so the checks below compare with this
    // count rather than with a fixed number.
    const int before = walCommits(file);
    ASSERT_GT(before, 0) << "the store is expected to run in WAL mode";

    // The loops below set 100 + 3 + 3 + 5 + 3 = 114 keys. Together with the deletion of "doomed"
    // they must raise the commit count by exactly one.
    for (int i = 0; i < 100; ++i) store.setInt("levelStep" + std::to_string(i), i * 3);
    for (int i = 0; i < 3; ++i) store.setInt("playerState" + std::to_string(i), i == 0 ? 2 : 0);
    for (int i = 0; i < 3; ++i) store.setInt("goldState" + std::to_string(i), i == 0 ? 1 : 0);
    for (const char* key : {"gold", "goldVisitor", "levelCurMax", "playTimePerDay", "loginTimes"}) store.setInt(key, 1);
    for (const char* key : {"visitorAcc", "visitorPass", "loginDatePerDay"}) store.setString(key, "text");
    store.deleteKey("doomed");
    ASSERT_TRUE(store.flush());
    EXPECT_EQ(walCommits(file), before + 1);

    // Nothing changed: nothing is written.
    ASSERT_TRUE(store.flush());
    EXPECT_EQ(walCommits(file), before + 1);

    // Another process sees all 114 keys and the deletion.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* count = nullptr;
    // A comparison in SQLite yields 0 or 1, so the sum counts rows whose key is "doomed". One
    // query thus checks both the total and the deletion.
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT count(*), sum(key = 'doomed') FROM entries", -1, &count, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(count), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(count, 0), 114);
    EXPECT_EQ(sqlite3_column_int(count, 1), 0);
    sqlite3_finalize(count);
    sqlite3_close(db);
}

TEST(StoreFlush, EntriesOfAnotherTypeAreSkippedWithAWarning) {
    TempFolder folder;
    const auto file = folder / "save.db";
    {
        KeyValueStore store(file);
        store.setInt("good", 3);
        ASSERT_TRUE(store.flush());
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    // Plants rows behind the store's back while it is closed. The value 4294967296 is 2 to the
    // power 32, an SQLite integer that does not fit the store's 32-bit range; only the 'text' row
    // is usable.
    ASSERT_EQ(sqlite3_exec(db,
                           "INSERT INTO entries VALUES('real', 2.5), ('blob', x'00ff'), "
                           "('huge', 4294967296), ('text', 'fine')",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);

    LogCapture log(folder / "log.txt");
    KeyValueStore store(file);
    // Single bad rows do not make the file unusable: it stays in place and its good entries load.
    EXPECT_TRUE(store.setAsideFile().empty());
    EXPECT_EQ(store.getInt("good", 0), 3);
    EXPECT_EQ(store.getString("text", ""), "fine");
    EXPECT_FALSE(store.hasKey("real"));
    EXPECT_FALSE(store.hasKey("blob"));
    EXPECT_FALSE(store.hasKey("huge"));
    // Real, blob and oversized integer are reported together in a single line.
    EXPECT_EQ(log.count("ignored 3 entries"), 1);
}

namespace {

// One way to spoil a save. `make` is a plain function pointer, so the lambdas in the table cannot
// capture anything and get all they need from the path.
struct BadSaveFile {
    const char* name;
    void (*make)(const std::filesystem::path& file);
};

// 400 texts of 304 bytes come to about 120 KB, so the table spreads over many pages and the cuts
// made by truncateTo fall well inside the file. The store is closed on return.
void writeValidSave(const std::filesystem::path& file) {
    KeyValueStore store(file);
    for (int i = 0; i < 400; ++i) store.setString("levelStep" + std::to_string(i), runOfText(300));
    store.flush();
}

// The size check makes sure the file really gets shorter; resize_file would otherwise extend it
// with zeros.
void truncateTo(const std::filesystem::path& file, std::uintmax_t size) {
    writeValidSave(file);
    ASSERT_GT(std::filesystem::file_size(file), size);
    std::filesystem::resize_file(file, size);
}

// The rows range from bytes that are no database to a sound database with other columns. A cut at
// 60 bytes falls within SQLite's 100-byte file header, and 4096 * 7 + 100 = 28772 ends partway
// through a page.
const BadSaveFile kBadSaveFiles[] = {
    {"garbage bytes", [](const auto& file) { writeFile(file, std::string(5000, '\x5A') + "not a database"); }},
    {"text file", [](const auto& file) { writeFile(file, "gold = 100\n"); }},
    {"truncated header", [](const auto& file) { truncateTo(file, 60); }},
    {"truncated to one page", [](const auto& file) { truncateTo(file, 4096); }},
    {"truncated mid-table", [](const auto& file) { truncateTo(file, 4096 * 7 + 100); }},
    {"directory in its place",
     [](const auto& file) {
         // The file inside shows later whether the folder was moved with its contents.
         std::filesystem::create_directory(file);
         writeFile(file / "inside.txt", "kept");
     }},
    {"database of another program",
     [](const auto& file) {
         sqlite3* db = nullptr;
         sqlite3_open(file.c_str(), &db);
         // SQLite opens this without complaint and even finds a table named entries, so the
         // mismatch shows only in its columns.
         sqlite3_exec(db, "CREATE TABLE entries(a, b, c); INSERT INTO entries VALUES(1, 2, 3)", nullptr, nullptr,
                      nullptr);
         sqlite3_close(db);
     }},
};

}  // namespace

TEST(StoreRecovery, UnusableFileIsMovedAsideAndDefaultsUsed) {
    for (const BadSaveFile& bad : kBadSaveFiles) {
        SCOPED_TRACE(bad.name);
        TempFolder folder;
        const auto file = folder / "save.db";
        bad.make(file);
        // The kind and the contents are recorded before the store opens, because opening moves the
        // original away and puts a new database at the same path.
        const bool wasDirectory = std::filesystem::is_directory(file);
        const std::string original = wasDirectory ? "" : readFile(file);

        LogCapture log(folder / "log.txt");
        {
            KeyValueStore store(file);
            ASSERT_TRUE(store.persistent());
            ASSERT_FALSE(store.setAsideFile().empty());
            EXPECT_FALSE(store.hasKey("levelStep0"));
            EXPECT_EQ(store.getInt("gold", 0), 0);
            EXPECT_EQ(store.setAsideFile().parent_path(), folder.path());
            EXPECT_NE(store.setAsideFile().filename().string().find("save.db.unreadable-"), std::string::npos);
            if (wasDirectory) {
                EXPECT_EQ(readFile(store.setAsideFile() / "inside.txt"), "kept");
            } else {
                // Comparing inside EXPECT_TRUE keeps the raw bytes of a large broken file out of
                // the failure message.
                EXPECT_TRUE(readFile(store.setAsideFile()) == original) << "the set-aside file was changed";
            }
            EXPECT_EQ(log.count("Save file"), 1);
            EXPECT_EQ(log.count("moved it to " + store.setAsideFile().string() + " and started with default values"), 1);

            // Recovery must leave a store that can save: the value is flushed here and read back
            // below from a file that needs no second recovery.
            store.setInt("gold", 77);
            ASSERT_TRUE(store.flush());
        }
        KeyValueStore reopened(file);
        EXPECT_TRUE(reopened.setAsideFile().empty());
        EXPECT_EQ(reopened.getInt("gold", 0), 77);
    }
}

TEST(StoreRecovery, SecondRecoveryKeepsTheFirstSetAsideFile) {
    TempFolder folder;
    const auto file = folder / "save.db";
    writeFile(file, "first broken save");
    // The temporary store lives only until the end of this statement, so the file is closed again
    // before it is removed and replaced.
    std::filesystem::path firstAside = KeyValueStore(file).setAsideFile();
    std::filesystem::remove(file);
    writeFile(file, "second broken save");
    std::filesystem::path secondAside = KeyValueStore(file).setAsideFile();
    // Both recoveries can happen within moments of each other, so the chosen name must avoid one
    // that is already taken; otherwise the first broken save would be overwritten.
    ASSERT_NE(firstAside, secondAside);
    EXPECT_EQ(readFile(firstAside), "first broken save");
    EXPECT_EQ(readFile(secondAside), "second broken save");
}

// A save file the player may not read: as root (who may read anything) the check runs in a
// child process that has given up root.
// A healthy save that may not be read is nothing SQLite calls damaged: it stays where it is,
// the store starts with defaults and never writes over it.
TEST(StoreRecovery, FileWithoutPermissionIsLeftAsItIs) {
    TempFolder folder;
    const auto file = folder / "save.db";
    writeValidSave(file);
    ASSERT_EQ(chmod(file.c_str(), 0), 0);
    const bool root = geteuid() == 0;
    if (root) {
        // Gives the folder to the unprivileged user the child becomes. The child could then rename
        // or create files there, so a save left in place is the store's decision and not a side
        // effect of folder permissions.
        ASSERT_EQ(chown(folder.path().c_str(), 65534, 65534), 0);
    }

    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group has to go first: after setuid the process no longer has the right to change
        // it.
        if (root && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(10);
        if (access(file.c_str(), R_OK) == 0) _exit(11);  // the test would prove nothing
        KeyValueStore store(file);
        // Expectations that fail in a forked child would not reach the parent's results, so each
        // check has its own exit code. The status comparison in the parent then names the one that
        // failed, for example 13 for a save that was moved aside.
        if (store.persistent()) _exit(12);
        if (!store.setAsideFile().empty()) _exit(13);
        if (store.hasKey("levelStep0")) _exit(14);
        store.setInt("gold", 5);
        if (store.flush()) _exit(15);
        if (store.notSavingReason() != "the save may not be written (no permission)") _exit(16);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // Permission returns only after the child has ended, so that this process can open the save
    // even when it is not root.
    ASSERT_EQ(chmod(file.c_str(), 0600), 0);
    KeyValueStore kept(file);
    EXPECT_TRUE(kept.setAsideFile().empty());
    EXPECT_TRUE(kept.hasKey("levelStep0"));
    // The child's gold of 5 must not have reached the file, which never had a "gold" entry.
    EXPECT_EQ(kept.getInt("gold", 0), 0);
}

TEST(StoreRecovery, FolderThatCannotHoldASaveRunsInMemory) {
    TempFolder folder;
    writeFile(folder / "not-a-folder", "a file where the data folder should be");
    LogCapture log(folder / "log.txt");
    // A regular file stands where a parent folder is needed, so neither the folder nor the save
    // can be created.
    KeyValueStore store(folder / "not-a-folder" / "save.db");
    EXPECT_FALSE(store.persistent());
    store.setInt("gold", 3);
    EXPECT_EQ(store.getInt("gold", 0), 3);
    // Values still work for this run, but flush must report that nothing was stored.
    EXPECT_FALSE(store.flush());
    // Checked after the failed flush, so opening and flushing together may log this only once.
    EXPECT_EQ(log.count("cannot save them"), 1);
    EXPECT_EQ(readFile(folder / "not-a-folder"), "a file where the data folder should be");
}

TEST(StoreRecovery, CreatesMissingFolders) {
    TempFolder folder;
    const auto file = folder / "a" / "b" / "save.db";
    {
        KeyValueStore store(file);
        store.setString("userID", "17");
        ASSERT_TRUE(store.flush());
    }
    // The temporary store opens the file afresh, so the value must have come from disk through
    // both newly made folders.
    EXPECT_EQ(KeyValueStore(file).getString("userID", ""), "17");
}

// The web build keeps a password key in memory only: it reads back in this run, never reaches
// the file, and a copy an earlier run left in the file is removed by the next flush.
TEST(StoreValues, MemoryOnlyKeysNeverReachTheFile) {
    TempFolder folder;
    const auto file = folder / "save.db";
    {
        KeyValueStore earlier(file);
        earlier.setString("visitorPass", "left by an earlier run");
        ASSERT_TRUE(earlier.flush());
    }
    {
        KeyValueStore store(file);
        int commits = 0;
        store.onCommitted([&commits] { ++commits; });
        // Called before the key is set and after the store has loaded the earlier copy, so it has
        // to cover the copy on disk as well as the new value.
        store.keepInMemoryOnly({"visitorPass"});
        store.setString("visitorPass", "secret");
        store.setInt("gold", 200);
        EXPECT_EQ(store.getString("visitorPass", ""), "secret");
        ASSERT_TRUE(store.flush());
        // Writing gold and removing the old password copy belong to one commit, so the callback
        // runs once.
        EXPECT_EQ(commits, 1);
        EXPECT_TRUE(store.flush());  // nothing changed: no commit
        EXPECT_EQ(commits, 1);
    }
    KeyValueStore reopened(file);
    EXPECT_EQ(reopened.getInt("gold", 0), 200);
    // No deleteKey was called for this key; the flush alone must have removed the earlier copy,
    // and without writing "secret" in its place.
    EXPECT_FALSE(reopened.hasKey("visitorPass"));
}
