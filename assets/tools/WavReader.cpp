/*
 * Parses a WAV image by checking the RIFF header and then walking its chunks until the first data
 * chunk, whose samples it returns. The format chunk must come earlier, because it tells how to cut
 * the data into frames. Unknown chunks are skipped, and failures return a WavData with ok false
 * and a reason.
 */
#include "assets/tools/WavReader.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>

namespace assettools {

namespace {

std::uint32_t u32(const unsigned char* p) {
    // Widening before the shift matters: a top byte of 0x80 or more would overflow a signed int.
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

std::uint16_t u16(const unsigned char* p) {
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

WavData failure(const std::string& why) {
    WavData data;
    data.error = why;
    return data;
}

}  // namespace

WavData parseWav(const std::vector<unsigned char>& bytes) {
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        return failure("not a RIFF/WAVE file");
    // The stored size leaves out the first 8 bytes, so a 1000-byte file must say 992.
    if (u32(bytes.data() + 4) + 8 != bytes.size()) return failure("RIFF size does not match the file size");

    WavData data;
    bool haveFormat = false;
    size_t pos = 12;
    while (pos + 8 <= bytes.size()) {
        const unsigned char* chunk = bytes.data() + pos;
        std::uint32_t size = u32(chunk + 4);
        // This check comes before the body is touched, so the reads below stay inside the buffer.
        if (pos + 8 + size > bytes.size()) return failure("chunk runs past the end of the file");
        const unsigned char* body = chunk + 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            // The fields read below end at byte 16; longer format chunks are accepted and the
            // extra ignored.
            if (size < 16) return failure("format chunk too short");
            data.format = u16(body);
            data.channels = u16(body + 2);
            data.sampleRate = static_cast<int>(u32(body + 4));
            data.bitsPerSample = u16(body + 14);
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat) return failure("data chunk before the format chunk");
            if (data.format != 1) return failure("not PCM");
            if (data.channels < 1) return failure("no channels");
            if (data.bitsPerSample != 16 && data.bitsPerSample != 8) return failure("unsupported sample size");
            const size_t frameBytes = static_cast<size_t>(data.channels) * static_cast<size_t>(data.bitsPerSample / 8);
            // A 16-bit stereo frame takes 4 bytes, so 10 bytes of data would be refused.
            if (size % frameBytes != 0) return failure("data size is not a whole number of frames");
            const size_t frames = size / frameBytes;
            data.samples.reserve(frames);
            data.raw.reserve(frames);
            for (size_t i = 0; i < frames; ++i) {
                const unsigned char* s = body + i * frameBytes;
                // s points at the frame's start, hence the first channel. 8-bit samples are
                // unsigned around 128 and are scaled to the 16-bit range: 0 becomes -32768 and 255
                // becomes 32512.
                int value = data.bitsPerSample == 16 ? static_cast<std::int16_t>(u16(s)) : (static_cast<int>(s[0]) - 128) * 256;
                data.raw.push_back(value);
                data.samples.push_back(value / 32768.0);
            }
            data.ok = true;
            return data;
        }
        // Chunks are padded to an even length that their size leaves out: a size of 5 moves on by
        // 14 bytes.
        pos += 8 + size + (size & 1);
    }
    return failure("no data chunk");
}

WavData readWav(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return failure("cannot open " + path);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return parseWav(bytes);
}

}  // namespace assettools
