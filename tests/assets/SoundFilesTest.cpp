// The rendered sound files, checked the way a listener would notice faults: broken or
// silent files, clipping, clicks at the ends, a seam in the music loop, look-alike effects.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "assets/AssetPaths.h"
#include "assets/synth/OggFile.h"
#include "assets/synth/SoundBank.h"
#include "assets/synth/Voice.h"
#include "assets/synth/WavFile.h"
#include "assets/tools/SoundAnalysis.h"
#include "assets/tools/WavReader.h"

namespace {

using assettools::WavData;

struct ClipExpectation {
    std::string file;
    double minSeconds;
    double maxSeconds;
};

// The measurements read the PCM master of each clip; the game plays its Ogg Vorbis encoding.
std::string masterPath(const char* name) {
    return (std::filesystem::path(assets::kSoundMasterDirectory) / name).replace_extension(".wav").string();
}
std::string soundPath(const char* name) { return std::string(assets::kSoundDirectory) + "/" + name; }

// Index 0 is the music, 1..8 the effects 0..7.
std::vector<ClipExpectation> expectations() {
    const auto& e = assets::kEffectFiles;
    return {
        {assets::kMusicFiles[0], 30.0, 90.0},
        {e[0], 0.03, 0.2},   // click: must not lag behind the finger
        {e[1], 0.4, 1.6},    // coins
        {e[2], 0.05, 0.2},   // footstep: shorter than the 0.3 s repeat of a held button
        {e[3], 0.2, 1.0},    // box on target
        {e[4], 0.1, 0.5},    // blocked
        {e[5], 0.4, 2.0},    // skin bought
        {e[6], 0.6, 2.5},    // lose
        {e[7], 0.8, 3.5},    // win
    };
}

WavData load(const std::string& file) {
    WavData wav = assettools::readWav(masterPath(file.c_str()));
    EXPECT_TRUE(wav.ok) << file << ": " << wav.error;
    return wav;
}

double seconds(const WavData& wav) { return static_cast<double>(wav.samples.size()) / wav.sampleRate; }

TEST(AssetsSounds, EveryMasterIsAMono16BitPcmWavOfFittingLength) {
    for (const ClipExpectation& clip : expectations()) {
        WavData wav = load(clip.file);
        ASSERT_TRUE(wav.ok) << clip.file;
        EXPECT_EQ(wav.format, 1) << clip.file;
        EXPECT_EQ(wav.channels, 1) << clip.file;
        EXPECT_EQ(wav.sampleRate, 44100) << clip.file;
        EXPECT_EQ(wav.bitsPerSample, 16) << clip.file;
        EXPECT_GE(seconds(wav), clip.minSeconds) << clip.file;
        EXPECT_LE(seconds(wav), clip.maxSeconds) << clip.file;
    }
}

TEST(AssetsSounds, EveryClipIsAudibleWithHeadroomAndNoClipping) {
    for (const ClipExpectation& clip : expectations()) {
        WavData wav = load(clip.file);
        ASSERT_TRUE(wav.ok);
        double peak = assettools::toDecibels(assettools::peakLevel(wav.samples));
        double rms = assettools::toDecibels(assettools::rmsLevel(wav.samples));
        EXPECT_LE(peak, -1.0) << clip.file;
        EXPECT_GE(peak, -12.0) << clip.file;
        EXPECT_GE(rms, -35.0) << clip.file;
        EXPECT_EQ(assettools::clippedSamples(wav.samples), 0) << clip.file;
        // Sound throughout, not a blip in a silent file: a quarter of the clip is above -50 dB.
        size_t loud = static_cast<size_t>(std::count_if(wav.samples.begin(), wav.samples.end(),
                                                        [](double x) { return std::fabs(x) > 0.00316; }));
        EXPECT_GE(loud, wav.samples.size() / 4) << clip.file;
    }
}

TEST(AssetsSounds, EffectsStartAndEndInSilenceSoTheyDoNotClick) {
    for (const char* file : assets::kEffectFiles) {
        WavData wav = load(file);
        ASSERT_TRUE(wav.ok);
        EXPECT_LE(std::abs(wav.raw.front()), 64) << file;
        EXPECT_LE(std::abs(wav.raw.back()), 64) << file;
        // The sound fades in over the first half millisecond and has died away in the last
        // 5 ms: no step from or into silence.
        std::vector<double> head(wav.samples.begin(), wav.samples.begin() + 22);
        std::vector<double> tail(wav.samples.end() - 220, wav.samples.end());
        EXPECT_LT(assettools::peakLevel(head), 0.1) << file;
        EXPECT_LT(assettools::peakLevel(tail), 0.05) << file;
    }
}

TEST(AssetsSounds, MusicLoopJoinsItsStartWithoutASeam) {
    WavData wav = load(assets::kMusicFiles[0]);
    ASSERT_TRUE(wav.ok);
    const std::vector<double>& s = wav.samples;
    // The step from the last sample back to the first is no bigger than an ordinary
    // sample-to-sample step of the music.
    double join = std::fabs(s.front() - s.back());
    EXPECT_LE(join, assettools::stepQuantile(s, 0.9));
    // The first playback starts from silence: the first sample is close to zero.
    EXPECT_LE(std::fabs(s.front()), 0.003);
    // Nor does its slope: the bend across the join is like the bends inside the music.
    std::vector<double> bends;
    for (size_t i = 1; i + 1 < s.size(); ++i) bends.push_back(std::fabs(s[i + 1] - 2 * s[i] + s[i - 1]));
    std::sort(bends.begin(), bends.end());
    double joinBend = std::fabs(s[1] - 2 * s[0] + s.back());
    EXPECT_LE(joinBend, bends[bends.size() * 99 / 100]);
}

TEST(AssetsSounds, EffectsAreDistinctInSpectrumOrLength) {
    struct Measured {
        std::string file;
        std::vector<double> profile;
        double seconds;
    };
    std::vector<Measured> effects;
    for (const char* file : assets::kEffectFiles) {
        WavData wav = load(file);
        ASSERT_TRUE(wav.ok);
        effects.push_back({file, assettools::bandProfile(wav.samples, wav.sampleRate, 24), seconds(wav)});
    }
    for (size_t a = 0; a < effects.size(); ++a)
        for (size_t b = a + 1; b < effects.size(); ++b) {
            double distance = 0.0;
            for (size_t k = 0; k < effects[a].profile.size(); ++k)
                distance += std::fabs(effects[a].profile[k] - effects[b].profile[k]);
            double lengthRatio = std::max(effects[a].seconds, effects[b].seconds) /
                                 std::min(effects[a].seconds, effects[b].seconds);
            EXPECT_TRUE(distance >= 0.5 || lengthRatio >= 1.5)
                << effects[a].file << " and " << effects[b].file << " sound alike: spectral distance "
                << distance << ", length ratio " << lengthRatio;
        }
}

TEST(AssetsSounds, RenderingIsDeterministicAndMatchesTheBuiltFiles) {
    const auto& bank = synth::soundBank();
    std::vector<const char*> files(assets::kMusicFiles.begin(), assets::kMusicFiles.end());
    files.insert(files.end(), assets::kEffectFiles.begin(), assets::kEffectFiles.end());
    ASSERT_EQ(files.size(), bank.size());
    auto read = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::vector<char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    for (size_t i = 0; i < bank.size(); ++i) {
        const std::vector<double> samples = bank[i].render();
        EXPECT_TRUE(read(masterPath(files[i])) == synth::encodeWav(samples, synth::kSampleRate))
            << files[i] << ": the master differs from a fresh rendering of " << bank[i].id;
        EXPECT_TRUE(read(soundPath(files[i])) == synth::encodeOgg(samples, synth::kSampleRate))
            << files[i] << " differs from a fresh encoding of " << bank[i].id;
    }
}

}  // namespace
