#pragma once
// Writes mono Ogg Vorbis files (libvorbisenc): the game's music and effects as it ships them.

#include <string>
#include <vector>

#include "assets/synth/WavFile.h"

namespace synth {

// Variable bit rate at this Vorbis quality (-0.1 .. 1.0): 0.4 keeps the synthesised timbres
// clean at about a tenth of the PCM size.
inline constexpr float kOggQuality = 0.4f;

// Samples in -1..1; anything beyond is clamped. The same samples always give the same bytes.
std::vector<char> encodeOgg(const std::vector<double>& samples, int sampleRate, float quality = kOggQuality);
WavResult writeOgg(const std::string& path, const std::vector<double>& samples, int sampleRate);

}  // namespace synth
