// The headless backend: sprite sizes from image files, screenshots, text metrics.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/engine/ui/Image.h"
#include "platform/headless/HeadlessDriver.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

// Checks the backend that stands in for a real window: image sizes read from files, sprite ids,
// screenshots and text measurements. The fixture gives each test a temporary directory, where
// write creates input files and returns their paths, and deletes it afterwards. Some tests use the
// fixture's bare backend, others a full driver with a backend of its own, and sprite ids must stay
// with the backend that issued them.
class HeadlessBackendTest : public ::testing::Test {
protected:
    HeadlessBackendTest() {
        // Process id and test name together keep tests running in parallel from sharing, and
        // deleting, each other's files.
        dir = fs::temp_directory_path() / ("crateline-headless-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
    }
    ~HeadlessBackendTest() override { fs::remove_all(dir); }
    std::string write(const std::string& name, const std::string& content) {
        // The temporary stream closes at the end of this statement, so the content is on disk
        // before the path is returned.
        std::ofstream(dir / name, std::ios::binary) << content;
        return (dir / name).string();
    }
    fs::path dir;
    HeadlessBackend backend;
};

TEST_F(HeadlessBackendTest, SpriteSizesComeFromTheSvgHeader) {
    struct Case {
        const char* svg;
        float w, h;
    };
    // The cases cover both quote styles, a stroke-width that must not be taken for width, a px
    // suffix, spaces around the equals sign, and percentages that fall back to a viewBox with
    // mixed separators.
    for (Case c : {Case{"<svg xmlns='http://www.w3.org/2000/svg' width=\"48\" height=\"40\">", 48, 40},
                   Case{"<?xml version='1.0'?>\n<svg stroke-width='3' width='12px'\n height = '7'>", 12, 7},
                   Case{"<svg width='100%' height='100%' viewBox='0 0 64,32'>", 64, 32}}) {
        SCOPED_TRACE(c.svg);
        Vec2 size;
        ASSERT_TRUE(HeadlessBackend::readImageSize(write("a.svg", c.svg), size));
        EXPECT_EQ(size.x, c.w);
        EXPECT_EQ(size.y, c.h);
    }
    Vec2 size;
    EXPECT_FALSE(HeadlessBackend::readImageSize(write("b.svg", "<svg>"), size));
    EXPECT_FALSE(HeadlessBackend::readImageSize(write("c.svg", "not an image"), size));
    EXPECT_EQ(backend.loadSprite((dir / "missing.svg").string()), -1);

    SpriteId id = backend.loadSprite(write("box.svg", "<svg width='40' height='44'></svg>"));
    ASSERT_GE(id, 0);
    // Loading the same path again returns the existing id instead of making a second sprite.
    EXPECT_EQ(backend.loadSprite((dir / "box.svg").string()), id);
    EXPECT_EQ(backend.spriteSize(id).y, 44);
    // A registered sprite needs no file: its size is given directly and its name serves as its
    // path.
    SpriteId given = backend.registerSprite("player/walk0", {30, 50});
    EXPECT_EQ(backend.spriteSize(given).x, 30);
    EXPECT_EQ(backend.spritePath(given), "player/walk0");
}

TEST_F(HeadlessBackendTest, NativeSizeUsesTheSpriteSize) {
    HeadlessDriver d;
    SpriteId id = d.engine().loadSprite(write("wall.svg", "<svg width='40' height='40'/>"));
    auto* image = d.scene().CreateObject("wall")->AddComponent<Image>();
    image->sprite = id;
    image->SetNativeSize();
    EXPECT_EQ(image->transform().size.x, 40);
}

TEST_F(HeadlessBackendTest, ScreenshotIsAPngOfTheWindow) {
    HeadlessDriver d{{64, 36}};
    GameObject* o = d.scene().CreateObject("fill");
    // Positions count from the canvas centre, so 640 wide at x -320 covers -640 to 0. In a 64
    // pixel window that is columns 0 to 31.
    o->transform().size = {640, 720};  // the left half of the canvas
    o->transform().localPosition = {-320, 0, 0};
    o->AddComponent<Image>()->color = {1, 0, 0, 1};
    d.step();
    std::string path = (dir / "shot.png").string();
    ASSERT_TRUE(d.backend().saveScreenshot(path));
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    ASSERT_GT(bytes.size(), 64u * 36u * 3u);  // stored, not compressed
    // The PNG signature starts with one non-text byte, so the letters begin at index 1.
    EXPECT_EQ(bytes.substr(1, 3), "PNG");
    Vec2 size;
    ASSERT_TRUE(HeadlessBackend::readImageSize(path, size));
    EXPECT_EQ(size.x, 64);
    EXPECT_EQ(size.y, 36);
    // First pixel row after the filter byte: red on the left, black on the right.
    size_t data = bytes.find("IDAT") + 4 + 2 + 5;
    // The offset skips the 4-byte chunk name, the 2-byte zlib header and the 5-byte stored-block
    // header, landing on the filter byte. Red of pixel 0 is one further, and red of pixel 63
    // another 63 x 3 bytes on.
    EXPECT_EQ(static_cast<unsigned char>(bytes[data + 1]), 255);
    EXPECT_EQ(static_cast<unsigned char>(bytes[data + 1 + 63 * 3]), 0);
    EXPECT_FALSE(d.backend().saveScreenshot((dir / "no/such/dir/x.png").string()));
}

TEST_F(HeadlessBackendTest, TextMetricsAreFixed) {
    TextMetrics& t = backend.text();
    // Advances follow from the font size alone: half of it for a Latin letter, all of it for a CJK
    // character, none for a newline. A space has no ink, hence maxX 0, and a line is 1.2 x 20 = 24
    // high.
    EXPECT_EQ(t.glyph(U'A', 20).advance, 10);
    EXPECT_EQ(t.glyph(U'\u5BC6', 20).advance, 20);
    EXPECT_EQ(t.glyph(U' ', 20).maxX, 0);
    EXPECT_EQ(t.glyph(U'\n', 20).advance, 0);
    EXPECT_EQ(t.lineHeight(20), 24);
}

}  // namespace
