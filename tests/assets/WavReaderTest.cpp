// The WAV reader that the sound checks rely on must refuse malformed files, or those
// checks would pass on garbage.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assets/synth/WavFile.h"
#include "assets/tools/WavReader.h"

namespace {

std::vector<unsigned char> bytesOf(const std::vector<char>& chars) {
    return std::vector<unsigned char>(chars.begin(), chars.end());
}

TEST(AssetsWavReader, ReadsBackWhatTheWriterEncodes) {
    std::vector<double> samples = {0.0, 0.5, -0.5, 1.0, -1.0, 2.0};
    assettools::WavData wav = assettools::parseWav(bytesOf(synth::encodeWav(samples, 44100)));
    ASSERT_TRUE(wav.ok) << wav.error;
    EXPECT_EQ(wav.sampleRate, 44100);
    EXPECT_EQ(wav.channels, 1);
    EXPECT_EQ(wav.raw, (std::vector<int>{0, 16384, -16384, 32767, -32767, 32767}));
}

TEST(AssetsWavReader, RefusesMalformedFiles) {
    const std::vector<unsigned char> good = bytesOf(synth::encodeWav({0.1, 0.2, 0.3, 0.4}, 44100));
    struct Case {
        const char* name;
        size_t offset;  // byte to change, or truncation length when value < 0
        int value;
    };
    // Offsets count from the start of a 52-byte file: a 44-byte header and four 16-bit samples.
    // The data size at offset 40 is therefore 8, and adding 2 claims bytes that do not exist;
    // cutting at 47 leaves 3 of the 8 data bytes.
    const Case cases[] = {
        {"wrong RIFF tag", 0, 'X'},
        {"wrong WAVE tag", 8, 'X'},
        {"RIFF size off by one", 4, good[4] + 1},
        {"not PCM", 20, 3},
        {"data chunk past the end", 40, good[40] + 2},
        {"truncated in the header", 30, -1},
        {"truncated in the data", 47, -1},
    };
    for (const Case& c : cases) {
        // A fresh copy keeps each case down to a single fault.
        std::vector<unsigned char> bytes = good;
        if (c.value < 0)
            bytes.resize(c.offset);
        else
            bytes[c.offset] = static_cast<unsigned char>(c.value);
        assettools::WavData wav = assettools::parseWav(bytes);
        EXPECT_FALSE(wav.ok) << c.name;
        EXPECT_FALSE(wav.error.empty()) << c.name;
    }
}

}  // namespace
