/*
 * Builds a WAV file in memory, a 44-byte header followed by the samples, through helpers that
 * append to one buffer. Writing to disk is a separate step that takes finished bytes of any format
 * and reports failure in its result.
 */
#include "assets/synth/WavFile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>

namespace synth {

namespace {

// Lowest byte first, whatever the host's byte order: 44100 (0xAC44) becomes 44 AC 00 00.
void putU32(std::vector<char>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

void putU16(std::vector<char>& out, std::uint16_t v) {
    out.push_back(static_cast<char>(v & 0xff));
    out.push_back(static_cast<char>((v >> 8) & 0xff));
}

void putTag(std::vector<char>& out, const char* tag) {
    for (int i = 0; i < 4; ++i) out.push_back(tag[i]);
}

}  // namespace

std::vector<char> encodeWav(const std::vector<double>& samples, int sampleRate) {
    const std::uint16_t channels = 1;
    const std::uint16_t bits = 16;
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::vector<char> out;
    out.reserve(44 + dataBytes);
    putTag(out, "RIFF");
    // Counts what follows this field, so the 44-byte header less the 8 bytes of tag and size.
    putU32(out, 36 + dataBytes);
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    putU32(out, 16);
    putU16(out, 1);  // PCM
    putU16(out, channels);
    putU32(out, static_cast<std::uint32_t>(sampleRate));
    putU32(out, static_cast<std::uint32_t>(sampleRate) * channels * bits / 8);
    putU16(out, channels * bits / 8);
    putU16(out, bits);
    putTag(out, "data");
    putU32(out, dataBytes);
    for (double x : samples) {
        double scaled = std::round(std::clamp(x, -1.0, 1.0) * 32767.0);
        // Going through the signed type keeps the two's complement bits: -1.0 gives -32767, stored
        // as 01 80.
        putU16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(scaled)));
    }
    return out;
}

WavResult writeWav(const std::string& path, const std::vector<double>& samples, int sampleRate) {
    return writeSoundFile(path, encodeWav(samples, sampleRate));
}

WavResult writeSoundFile(const std::string& path, const std::vector<char>& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) return {false, "cannot open " + path + " for writing"};
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes buffered bytes, so a late write error still shows in the check below.
    file.close();
    if (!file) return {false, "cannot write " + path};
    return {true, {}};
}

}  // namespace synth
