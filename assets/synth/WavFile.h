#pragma once
// Writes mono 16-bit PCM WAV files.

#include <string>
#include <vector>

namespace synth {

struct WavResult {
    bool ok = false;
    std::string error;  // why the file could not be written
};

// Samples in -1..1 are converted with rounding; anything beyond is clamped.
std::vector<char> encodeWav(const std::vector<double>& samples, int sampleRate);
WavResult writeWav(const std::string& path, const std::vector<double>& samples, int sampleRate);
// Writes an encoded file as it is.
WavResult writeSoundFile(const std::string& path, const std::vector<char>& bytes);

}  // namespace synth
