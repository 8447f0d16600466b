#pragma once
// Reads PCM WAV files (8/16-bit, any channel count) for checking the rendered sounds.

#include <string>
#include <vector>

namespace assettools {

struct WavData {
    bool ok = false;
    std::string error;  // what is wrong with the file when !ok
    int format = 0;     // 1 = PCM
    int channels = 0;
    int sampleRate = 0;
    int bitsPerSample = 0;
    std::vector<double> samples;  // first channel, -1..1 (16-bit: value / 32768)
    std::vector<int> raw;         // first channel, integer sample values
};

WavData parseWav(const std::vector<unsigned char>& bytes);
WavData readWav(const std::string& path);

}  // namespace assettools
