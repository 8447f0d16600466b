// crateline_sound_report OUTPUT_DIR WAV...
// Prints level, length and spectrum figures for each WAV file and writes its
// spectrogram (0 to 12 kHz, louder = brighter) as OUTPUT_DIR/<name>.png.

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "assets/tools/SoundAnalysis.h"
#include "assets/tools/WavReader.h"

namespace {

// Levels from -90 to 0 dB map to x from 0 to 1, and anything outside is clamped. Red rises
// fastest, green follows with the square, and blue starts at 0.25, so silence is dark blue, not
// black. At -45 dB x is 0.5, which gives green 82 and blue 108 with red near 204.
Uint32 heatColour(const SDL_PixelFormat* format, double db) {
    double x = std::clamp((db + 90.0) / 90.0, 0.0, 1.0);
    auto channel = [](double v) { return static_cast<Uint8>(std::clamp(v, 0.0, 1.0) * 255.0); };
    return SDL_MapRGB(format, channel(x * 1.6), channel(x * x * 1.3), channel(0.25 + x * 0.6 - x * x * 0.5));
}

bool writeSpectrogram(const assettools::WavData& wav, const std::string& path) {
    const int height = 256;
    const double seconds = static_cast<double>(wav.samples.size()) / wav.sampleRate;
    // 400 columns per second of sound: 1 s gives 400, under 0.15 s stays at 60, and from 4 s on
    // the width stays at 1600, so longer sounds get a coarser time step.
    const int width = std::clamp(static_cast<int>(seconds * 400.0), 60, 1600);
    // Samples between columns, rounded down: 44100 samples over 400 columns give 110. The lower
    // bound of 1 keeps the step from being zero when there are fewer samples than columns.
    const int hop = std::max(1, static_cast<int>(wav.samples.size() / static_cast<size_t>(width)));
    auto frames = assettools::spectrogram(wav.samples, wav.sampleRate, 2048, hop, height, 12000.0);
    // The width is the number of frames returned, not `width`, because the rounded hop can yield a
    // different count.
    SDL_Surface* image = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(frames.size()), height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!image) return false;
    for (size_t x = 0; x < frames.size(); ++x)
        for (int y = 0; y < height; ++y) {
            // Band 0 goes to the bottom row, 255, so frequency rises upwards. The pitch counts
            // bytes, hence the offset is added before the cast to pixels.
            Uint32* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(image->pixels) + (height - 1 - y) * image->pitch);
            row[x] = heatColour(image->format, frames[x][static_cast<size_t>(y)]);
        }
    bool ok = IMG_SavePNG(image, path.c_str()) == 0;
    SDL_FreeSurface(image);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR WAV...\n", argv[0]);
        return 2;
    }
    std::filesystem::create_directories(argv[1]);
    int failures = 0;
    std::printf("%-28s %8s %8s %8s %9s %8s %8s %8s\n", "file", "seconds", "peak dB", "rms dB", "centroid", "clipped",
                "first", "last");
    for (int i = 2; i < argc; ++i) {
        assettools::WavData wav = assettools::readWav(argv[i]);
        std::string name = std::filesystem::path(argv[i]).stem().string();
        // A file that cannot be read gets its error in the table and counts towards exit status 1,
        // but the remaining files are still handled.
        if (!wav.ok) {
            std::printf("%-28s %s\n", name.c_str(), wav.error.c_str());
            ++failures;
            continue;
        }
        std::printf("%-28s %8.3f %8.1f %8.1f %9.0f %8d %8d %8d\n", name.c_str(),
                    static_cast<double>(wav.samples.size()) / wav.sampleRate,
                    assettools::toDecibels(assettools::peakLevel(wav.samples)),
                    assettools::toDecibels(assettools::rmsLevel(wav.samples)),
                    assettools::spectralCentroid(wav.samples, wav.sampleRate), assettools::clippedSamples(wav.samples),
                    wav.raw.front(), wav.raw.back());
        std::string out = (std::filesystem::path(argv[1]) / (name + ".png")).string();
        if (!writeSpectrogram(wav, out)) {
            std::fprintf(stderr, "cannot write %s\n", out.c_str());
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
