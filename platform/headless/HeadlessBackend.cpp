#include "platform/headless/HeadlessBackend.h"

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <utility>

#include "platform/headless/PngWriter.h"
#include "platform/log/DebugLog.h"

namespace platform {
namespace {

// The value of attribute `name` in an XML start tag, or "" (whole-word match: "width" does
// not match "stroke-width").
std::string attribute(const std::string& tag, const std::string& name) {
    for (size_t at = tag.find(name); at != std::string::npos; at = tag.find(name, at + 1)) {
        if (at == 0 || !std::isspace(static_cast<unsigned char>(tag[at - 1]))) continue;
        size_t i = at + name.size();
        while (i < tag.size() && std::isspace(static_cast<unsigned char>(tag[i]))) ++i;
        if (i >= tag.size() || tag[i] != '=') continue;
        ++i;
        while (i < tag.size() && std::isspace(static_cast<unsigned char>(tag[i]))) ++i;
        if (i >= tag.size() || (tag[i] != '"' && tag[i] != '\'')) continue;
        size_t end = tag.find(tag[i], i + 1);
        if (end == std::string::npos) return "";
        return tag.substr(i + 1, end - i - 1);
    }
    return "";
}

// A length in user units ("48", "48px"); false for percentages and anything unreadable.
bool parseLength(const std::string& text, float& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    float v = std::strtof(text.c_str(), &end);
    if (end == text.c_str() || v <= 0) return false;
    std::string unit(end);
    if (!unit.empty() && unit != "px") return false;
    out = v;
    return true;
}

bool svgSize(const std::string& content, Vec2& size) {
    size_t start = content.find("<svg");
    if (start == std::string::npos) return false;
    size_t close = content.find('>', start);
    if (close == std::string::npos) return false;
    std::string tag = " " + content.substr(start + 4, close - start - 4);
    float w = 0, h = 0;
    if (parseLength(attribute(tag, "width"), w) && parseLength(attribute(tag, "height"), h)) {
        size = {w, h};
        return true;
    }
    std::string box = attribute(tag, "viewBox");
    float v[4];
    const char* p = box.c_str();
    for (float& value : v) {
        char* end = nullptr;
        value = std::strtof(p, &end);
        if (end == p) return false;
        p = end;
        while (*p == ',' || std::isspace(static_cast<unsigned char>(*p))) ++p;
    }
    if (v[2] <= 0 || v[3] <= 0) return false;
    size = {v[2], v[3]};
    return true;
}

bool pngSize(const std::string& content, Vec2& size) {
    static const char kSignature[] = "\x89PNG\r\n\x1a\n";
    if (content.size() < 24 || content.compare(0, 8, kSignature, 8) != 0 || content.compare(12, 4, "IHDR") != 0)
        return false;
    auto be32 = [&](size_t at) {
        return (static_cast<unsigned>(static_cast<unsigned char>(content[at])) << 24) |
               (static_cast<unsigned>(static_cast<unsigned char>(content[at + 1])) << 16) |
               (static_cast<unsigned>(static_cast<unsigned char>(content[at + 2])) << 8) |
               static_cast<unsigned>(static_cast<unsigned char>(content[at + 3]));
    };
    unsigned w = be32(16), h = be32(20);
    if (w == 0 || h == 0) return false;
    size = {static_cast<float>(w), static_cast<float>(h)};
    return true;
}

}  // namespace

HeadlessBackend::HeadlessBackend(Vec2 windowPixels) : window_(windowPixels) {}

void HeadlessBackend::resizeWindow(Vec2 windowPixels) {
    window_ = windowPixels;
    InputEvent e;
    e.type = InputEvent::Type::Resize;
    queue(e);
}

void HeadlessBackend::pollEvents(std::vector<InputEvent>& out) {
    for (auto& e : queued_) out.push_back(std::move(e));
    queued_.clear();
}

void HeadlessBackend::waitEvents(double maxSeconds) {
    waits_.push_back(maxSeconds);
    if (queued_.empty()) advanceClock(maxSeconds);  // nothing can arrive while waiting
}

void HeadlessBackend::render(const DrawList& list) {
    lastFrame_ = list;
    ++renderCount_;
}

bool HeadlessBackend::readImageSize(const std::string& path, Vec2& size) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::string content;
    content.resize(64 * 1024);  // the size is declared at the start of the file
    in.read(content.data(), static_cast<std::streamsize>(content.size()));
    content.resize(static_cast<size_t>(in.gcount()));
    return pngSize(content, size) || svgSize(content, size);
}

SpriteId HeadlessBackend::registerSprite(const std::string& path, Vec2 size) {
    auto it = spriteIds_.find(path);
    if (it != spriteIds_.end()) {
        spriteSizes_[static_cast<size_t>(it->second)] = size;
        return it->second;
    }
    SpriteId id = static_cast<SpriteId>(spritePaths_.size());
    spritePaths_.push_back(path);
    spriteSizes_.push_back(size);
    spriteIds_[path] = id;
    return id;
}

const std::string& HeadlessBackend::spritePath(SpriteId id) const {
    static const std::string none;
    if (id < 0 || id >= static_cast<SpriteId>(spritePaths_.size())) return none;
    return spritePaths_[static_cast<size_t>(id)];
}

SpriteId HeadlessBackend::loadSprite(const std::string& path) {
    auto it = spriteIds_.find(path);
    if (it != spriteIds_.end()) return it->second;
    Vec2 size;
    if (!readImageSize(path, size)) return -1;
    return registerSprite(path, size);
}

Vec2 HeadlessBackend::spriteSize(SpriteId id) const {
    if (id < 0 || id >= static_cast<SpriteId>(spriteSizes_.size())) return {};
    return spriteSizes_[static_cast<size_t>(id)];
}

bool HeadlessBackend::saveScreenshot(const std::string& path) {
    if (window_.x < 1 || window_.y < 1 || window_.x > 8192 || window_.y > 8192) return false;
    int w = static_cast<int>(window_.x), h = static_cast<int>(window_.y);
    RgbImage image(w, h, lastFrame_.clear);
    CanvasFit fit = CanvasFit::forWindow(window_);
    for (const DrawItem& item : lastFrame_.items) {
        Color c = item.color;
        if (item.kind == DrawItem::Kind::Sprite) c = {c.r * 0.6f, c.g * 0.6f, c.b * 0.8f, c.a};  // sprites: a tinted box
        Vec2 a = fit.toWindow({item.dst.cx - item.dst.w / 2, item.dst.cy - item.dst.h / 2});
        Vec2 b = fit.toWindow({item.dst.cx + item.dst.w / 2, item.dst.cy + item.dst.h / 2});
        image.blend(a, b, c);  // window y up: the image flips rows when written
    }
    bool ok = writePng(path, image);
    if (!ok) DebugLog::error("screenshot not written: " + path);
    return ok;
}

}  // namespace platform
