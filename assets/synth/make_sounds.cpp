// crateline_make_sounds OUTPUT_DIR MASTER_DIR FILE...
// Renders the game's clips in sound-bank order (music 0, then effects 0 to 7) and writes each
// into OUTPUT_DIR under the given file name, as Ogg Vorbis (.ogg) or PCM WAV (.wav) by its
// extension, and its PCM master (the same name with .wav) into MASTER_DIR for measuring.

#include <cstdio>
#include <filesystem>
#include <string>

#include "assets/synth/OggFile.h"
#include "assets/synth/SoundBank.h"
#include "assets/synth/Voice.h"
#include "assets/synth/WavFile.h"

namespace {

bool makeFolder(const std::filesystem::path& dir) {
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    if (error) std::fprintf(stderr, "cannot create %s: %s\n", dir.c_str(), error.message().c_str());
    return !error;
}

}  // namespace

int main(int argc, char** argv) {
    const auto& bank = synth::soundBank();
    const int expected = static_cast<int>(bank.size());
    if (argc != expected + 3) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR MASTER_DIR followed by %d file names in sound-bank order\n",
                     argc > 0 ? argv[0] : "crateline_make_sounds", expected);
        return 2;
    }
    std::filesystem::path dir(argv[1]);
    std::filesystem::path masters(argv[2]);
    if (!makeFolder(dir) || !makeFolder(masters)) return 1;
    for (int i = 0; i < expected; ++i) {
        const synth::ClipRecipe& clip = bank[static_cast<size_t>(i)];
        std::filesystem::path name(argv[i + 3]);
        const std::vector<double> samples = clip.render();
        synth::WavResult result = name.extension() == ".ogg"   ? synth::writeOgg((dir / name).string(), samples, synth::kSampleRate)
                                  : name.extension() == ".wav" ? synth::writeWav((dir / name).string(), samples, synth::kSampleRate)
                                                               : synth::WavResult{false, "unknown sound format: " + name.string()};
        if (result.ok)
            result = synth::writeWav((masters / name.replace_extension(".wav")).string(), samples, synth::kSampleRate);
        if (!result.ok) {
            std::fprintf(stderr, "%s (%s)\n", result.error.c_str(), clip.id);
            return 1;
        }
    }
    return 0;
}
