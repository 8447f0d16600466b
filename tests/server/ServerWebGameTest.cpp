// The web game beside the API: the real server on 127.0.0.1 serves the files of its web_root
// at / with their MIME types, gzip for browsers that take it, ETags that answer 304, and
// leaves the API and unknown paths alone.

#include "tests/server/ServerHarness.h"

#include <zlib.h>

#include <fstream>

namespace {

using server_test::ServerHarness;
using server_test::TempFolder;

std::string gunzip(const std::string& packed) {
    z_stream stream{};
    if (inflateInit2(&stream, 15 + 16) != Z_OK) return "(inflateInit2 failed)";
    std::string out(1 << 20, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    stream.avail_in = static_cast<uInt>(packed.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = inflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    inflateEnd(&stream);
    return result == Z_STREAM_END ? out : "(not gzip)";
}

class ServerWebGame : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(web_.path() / "sub");
        write("index.html", "<!DOCTYPE html><title>Crateline</title>" + std::string(2000, ' ') + "<p>game</p>");
        write("crateline.wasm", std::string("\0asm\1\0\0\0", 8) + std::string(4000, 'w'));
        write("crateline.js", "var Module = {};" + std::string(3000, ';'));
        write("icon-192.png", std::string("\x89PNG", 4) + std::string(600, 'p'));
        write("sub/level1.txt", "key p\n");
        server::ServerSettings settings = ServerHarness::testSettings(data_.path());
        settings.webRoot = web_.path();
        harness_ = std::make_unique<ServerHarness>(settings);  // started
    }

    void write(const std::string& name, const std::string& content) {
        std::ofstream(web_.path() / name, std::ios::binary) << content;
    }

    httplib::Result fetch(const std::string& path, const httplib::Headers& headers = {}) {
        auto client = harness_->newClient();
        client->set_decompress(false);
        return client->Get(path, headers);
    }

    TempFolder web_;
    TempFolder data_;
    std::unique_ptr<ServerHarness> harness_;
};

TEST_F(ServerWebGame, FilesComeWithTheirTypesAndGzipOnlyForBrowsersThatTakeIt) {
    struct Case {
        std::string path;
        std::string type;
        bool compressed;  // when the browser sends Accept-Encoding: gzip
    };
    const Case cases[] = {
        {"/", "text/html; charset=utf-8", true},
        {"/index.html", "text/html; charset=utf-8", true},
        {"/crateline.wasm", "application/wasm", true},
        {"/crateline.js", "text/javascript; charset=utf-8", true},
        {"/icon-192.png", "image/png", false},  // compressed already
        {"/sub/level1.txt", "text/plain; charset=utf-8", false},  // too small to pay
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        auto plain = fetch(c.path);
        ASSERT_TRUE(plain);
        EXPECT_EQ(plain->status, 200);
        EXPECT_EQ(plain->get_header_value("Content-Type"), c.type);
        EXPECT_FALSE(plain->has_header("Content-Encoding"));
        EXPECT_FALSE(plain->get_header_value("ETag").empty());

        auto packed = fetch(c.path, {{"Accept-Encoding", "gzip, deflate, br"}});
        ASSERT_TRUE(packed);
        EXPECT_EQ(packed->status, 200);
        EXPECT_EQ(packed->has_header("Content-Encoding"), c.compressed);
        if (c.compressed) {
            EXPECT_EQ(packed->get_header_value("Content-Encoding"), "gzip");
            EXPECT_LT(packed->body.size(), plain->body.size());
            EXPECT_EQ(gunzip(packed->body), plain->body);
        } else {
            EXPECT_EQ(packed->body, plain->body);
        }
    }
}

TEST_F(ServerWebGame, ABrowsersCurrentCopyGetsANotModified) {
    auto first = fetch("/crateline.wasm");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->get_header_value("Cache-Control"), "no-cache");
    const std::string etag = first->get_header_value("ETag");
    auto again = fetch("/crateline.wasm", {{"If-None-Match", etag}});
    ASSERT_TRUE(again);
    EXPECT_EQ(again->status, 304);
    EXPECT_TRUE(again->body.empty());
    auto stale = fetch("/crateline.wasm", {{"If-None-Match", "\"something-else\""}});
    ASSERT_TRUE(stale);
    EXPECT_EQ(stale->status, 200);
    EXPECT_EQ(fetch("/icon-192.png")->get_header_value("Cache-Control"), "public, max-age=86400");
}

TEST_F(ServerWebGame, UnknownPathsAndPathsOutsideTheFolderAreNotFoundAndTheApiStillAnswers) {
    for (const char* path : {"/missing.js", "/../accounts.db", "/sub/../../secret", "/%2e%2e/accounts.db",
                             "/api/client/v1/user/nothing", "/sub"}) {
        SCOPED_TRACE(path);
        auto reply = fetch(path);
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, 404);
    }
    const auto reply = harness_->get("account", "?userId=1");
    EXPECT_TRUE(server_test::isRefusal(reply, "")) << reply.dump();
}

TEST(ServerWebGameStart, AFolderWithoutThePageStopsTheStartWithAMessage) {
    TempFolder data;
    TempFolder empty;
    for (const std::filesystem::path& root : {empty.path(), empty.path() / "missing"}) {
        server::ServerSettings settings = ServerHarness::testSettings(data.path());
        settings.webRoot = root;
        try {
            ServerHarness harness(settings);
            ADD_FAILURE() << "started with the web root " << root;
        } catch (const std::exception& error) {
            EXPECT_NE(std::string(error.what()).find(root.string()), std::string::npos) << error.what();
        }
    }
}

}  // namespace
