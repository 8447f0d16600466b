// The save as a player meets it at start-up: a damaged save is set aside and the message line
// says where it went; a healthy save on a full disk or in a read-only folder is played from
// and left as it is, the message line says that progress cannot be saved, and once the disk
// has room again the next save is written.

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "tests/app/AppTestSupport.h"

namespace {

namespace fs = std::filesystem;

// A tmpfs of 512 KiB mounted on a fresh folder: a real disk that can be filled or made
// read-only. Mounting needs root, as CI has; elsewhere these tests skip.
class SmallDisk {
public:
    SmallDisk() {
        fs::create_directory(path_);
        mounted_ = mount("tmpfs", path_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=512k,mode=0755") == 0;
    }
    ~SmallDisk() {
        if (mounted_) umount2(path_.c_str(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return mounted_; }
    const fs::path& path() const { return path_; }

    // Writes a filler file until not one more byte fits.
    void fill() {
        const int fd = ::open((path_ / "filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(fd, 0);
        std::vector<char> block(64 * 1024, 'x');
        for (std::size_t size = block.size(); size > 0; size /= 2)
            while (::write(fd, block.data(), size) == static_cast<ssize_t>(size)) {
            }
        const int error = errno;
        ::close(fd);
        ASSERT_EQ(error, ENOSPC);
    }
    void makeRoom() { fs::remove(path_ / "filler"); }
    bool makeReadOnly() { return remount(MS_RDONLY); }
    bool makeWritable() { return remount(0); }

private:
    bool remount(unsigned long flag) {
        return mount(nullptr, path_.c_str(), nullptr, MS_REMOUNT | MS_NOSUID | MS_NODEV | flag, nullptr) == 0;
    }

    app_test::TempFolder folder_;
    fs::path path_ = folder_ / "disk";
    bool mounted_ = false;
};

std::string readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// An earlier run's save: 300 gold and five levels open.
void writeHealthySave(const fs::path& file) {
    platform::KeyValueStore store(file);
    store.setInt("gold", 300);
    store.setInt("goldVisitor", 300);
    store.setInt("levelCurMax", 5);
    store.setInt("levelStep0", 1);
    ASSERT_TRUE(store.flush());
}

class AppSave : public ::testing::Test {
protected:
    AppSave() { ResetGameState(); }
    ~AppSave() override {
        driver.reset();
        SaveStore::Use(nullptr, nullptr);
        store.reset();
        ResetGameState();
    }

    // Opens the save as the program does and starts the game scene on it.
    void StartGame(const fs::path& saveFile) {
        store = std::make_unique<platform::KeyValueStore>(saveFile);
        SaveStore::Use(store.get(), &credentials);
        GameScene::Register(driver->engine(), app_test::TestSceneOptions());
        driver->engine().LoadScene(GameScene::kGameName);
        driver->step(2);
    }
    // The message line's text while it is shown, else empty.
    std::string MessageLine() {
        platform::GameObject* line = driver->scene().Find("ViewSystemTips");
        auto* label = line ? driver->scene().FindAny("ViewSystemTips/textTips")->GetComponent<platform::Label>() : nullptr;
        return label ? label->text : "";
    }
    LocalData& data() { return LocalData::GetInstance(); }

    app_test::TempFolder folder;
    platform::CredentialStore credentials{folder / "credentials", platform::CredentialStore::Backend::FileOnly};
    std::unique_ptr<platform::KeyValueStore> store;
    std::unique_ptr<platform::HeadlessDriver> driver = std::make_unique<platform::HeadlessDriver>();
};

TEST_F(AppSave, ADamagedSaveIsSetAsideAndThePlayerIsToldWhere) {
    const fs::path file = folder / "save.db";
    std::ofstream(file) << "gold = 300 (not what a save looks like)\n";
    StartGame(file);
    ASSERT_FALSE(store->setAsideFile().empty());
    EXPECT_EQ(MessageLine(),
              "Your save was damaged; the game starts afresh. The old save is kept as\n" + store->setAsideFile().string());
    EXPECT_EQ(data().Gold, 0);
}

TEST_F(AppSave, OnAFullDiskTheSaveIsPlayedFromAndWrittenOnceThereIsRoom) {
    SmallDisk disk;
    if (!disk.mounted()) GTEST_SKIP() << "cannot mount a small tmpfs here (needs root)";
    const fs::path file = disk.path() / "save.db";
    writeHealthySave(file);
    disk.fill();

    StartGame(file);
    EXPECT_TRUE(store->setAsideFile().empty());
    EXPECT_TRUE(fs::exists(file));
    EXPECT_EQ(data().Gold, 300);
    EXPECT_EQ(data().levelCurMax, 5);
    EXPECT_EQ(MessageLine(), "Progress cannot be saved: the disk is full.\nYour save is left as it is.");

    driver->advance(7);
    data().SetGold(50);  // a reward: saved at once, or said that it could not be
    EXPECT_EQ(MessageLine(), "Progress could not be saved: the disk is full.");

    disk.makeRoom();
    data().SetGold(10);
    EXPECT_EQ(store->notSavingReason(), "");
    driver.reset();
    SaveStore::Use(nullptr, nullptr);
    store.reset();
    EXPECT_EQ(platform::KeyValueStore(file).getInt("gold", 0), 360);
}

TEST_F(AppSave, FromAReadOnlyFolderTheSaveIsPlayedAndLeftAsItIs) {
    SmallDisk disk;
    if (!disk.mounted()) GTEST_SKIP() << "cannot mount a small tmpfs here (needs root)";
    const fs::path file = disk.path() / "save.db";
    writeHealthySave(file);
    const std::string before = readBytes(file);
    ASSERT_TRUE(disk.makeReadOnly());

    StartGame(file);
    EXPECT_TRUE(store->setAsideFile().empty());
    EXPECT_EQ(data().Gold, 300);
    EXPECT_EQ(data().levelCurMax, 5);
    EXPECT_EQ(MessageLine(), "Progress cannot be saved: the save folder is read-only.\nYour save is left as it is.");
    driver->advance(7);
    data().SetGold(50);
    EXPECT_EQ(MessageLine(), "Progress could not be saved: the save folder is read-only.");
    EXPECT_EQ(data().Gold, 350);  // the game goes on in memory

    driver.reset();
    SaveStore::Use(nullptr, nullptr);
    store.reset();
    EXPECT_EQ(readBytes(file), before);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(disk.path())) names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"save.db"});
    EXPECT_TRUE(disk.makeWritable());
}

}  // namespace
