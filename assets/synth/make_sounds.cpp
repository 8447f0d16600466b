// crateline_make_sounds OUTPUT_DIR FILE...
// Renders the game's clips and writes them as WAV files into OUTPUT_DIR, under the
// given file names in sound-bank order (music 0, then effects 0 to 7).

#include <cstdio>
#include <filesystem>
#include <string>

#include "assets/synth/SoundBank.h"
#include "assets/synth/Voice.h"
#include "assets/synth/WavFile.h"

int main(int argc, char** argv) {
    const auto& bank = synth::soundBank();
    const int expected = static_cast<int>(bank.size());
    if (argc != expected + 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR followed by %d file names in sound-bank order\n",
                     argc > 0 ? argv[0] : "crateline_make_sounds", expected);
        return 2;
    }
    std::filesystem::path dir(argv[1]);
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    if (error) {
        std::fprintf(stderr, "cannot create %s: %s\n", dir.c_str(), error.message().c_str());
        return 1;
    }
    for (int i = 0; i < expected; ++i) {
        const synth::ClipRecipe& clip = bank[static_cast<size_t>(i)];
        std::filesystem::path path = dir / argv[i + 2];
        synth::WavResult result = synth::writeWav(path.string(), clip.render(), synth::kSampleRate);
        if (!result.ok) {
            std::fprintf(stderr, "%s (%s)\n", result.error.c_str(), clip.id);
            return 1;
        }
    }
    return 0;
}
