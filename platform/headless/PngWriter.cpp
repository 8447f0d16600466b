#include "platform/headless/PngWriter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>

namespace platform {
namespace {

uint8_t toByte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

uint32_t crc32(const uint8_t* data, size_t size, uint32_t crc = 0) {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    crc = ~crc;
    for (size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

void put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

void chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
    put32(out, static_cast<uint32_t>(data.size()));
    std::vector<uint8_t> body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    out.insert(out.end(), body.begin(), body.end());
    put32(out, crc32(body.data(), body.size()));
}

}  // namespace

RgbImage::RgbImage(int width, int height, Color background)
    : width_(width), height_(height), pixels_(static_cast<size_t>(width) * static_cast<size_t>(height) * 3) {
    for (size_t i = 0; i < pixels_.size(); i += 3) {
        pixels_[i] = toByte(background.r);
        pixels_[i + 1] = toByte(background.g);
        pixels_[i + 2] = toByte(background.b);
    }
}

void RgbImage::blend(Vec2 a, Vec2 b, Color color) {
    int x0 = std::max(0, static_cast<int>(std::floor(std::min(a.x, b.x))));
    int x1 = std::min(width_, static_cast<int>(std::ceil(std::max(a.x, b.x))));
    int y0 = std::max(0, static_cast<int>(std::floor(std::min(a.y, b.y))));
    int y1 = std::min(height_, static_cast<int>(std::ceil(std::max(a.y, b.y))));
    float alpha = std::clamp(color.a, 0.0f, 1.0f);
    const float rgb[3] = {color.r, color.g, color.b};
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            uint8_t* p = &pixels_[(static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 3];
            for (int k = 0; k < 3; ++k) p[k] = toByte(static_cast<float>(p[k]) / 255.0f * (1 - alpha) + rgb[k] * alpha);
        }
}

bool writePng(const std::string& path, const RgbImage& image) {
    std::vector<uint8_t> raw;  // filter byte 0 + RGB per row
    size_t rowBytes = static_cast<size_t>(image.width()) * 3;
    raw.reserve((rowBytes + 1) * static_cast<size_t>(image.height()));
    for (int r = 0; r < image.height(); ++r) {
        raw.push_back(0);
        raw.insert(raw.end(), image.row(r), image.row(r) + rowBytes);
    }

    std::vector<uint8_t> z{0x78, 0x01};  // zlib stream of stored deflate blocks
    size_t at = 0;
    do {
        size_t len = std::min<size_t>(65535, raw.size() - at);
        bool last = at + len == raw.size();
        z.push_back(last ? 1 : 0);
        z.push_back(static_cast<uint8_t>(len & 0xFF));
        z.push_back(static_cast<uint8_t>(len >> 8));
        z.push_back(static_cast<uint8_t>(~len & 0xFF));
        z.push_back(static_cast<uint8_t>((~len >> 8) & 0xFF));
        z.insert(z.end(), raw.begin() + static_cast<long>(at), raw.begin() + static_cast<long>(at + len));
        at += len;
    } while (at < raw.size());
    uint32_t s1 = 1, s2 = 0;
    for (uint8_t byte : raw) {
        s1 = (s1 + byte) % 65521;
        s2 = (s2 + s1) % 65521;
    }
    put32(z, (s2 << 16) | s1);

    std::vector<uint8_t> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    put32(header, static_cast<uint32_t>(image.width()));
    put32(header, static_cast<uint32_t>(image.height()));
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8-bit RGB
    chunk(png, "IHDR", header);
    chunk(png, "IDAT", z);
    chunk(png, "IEND", {});

    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    return static_cast<bool>(out);
}

}  // namespace platform
