/*
 * Measures sample buffers in two ways: directly on the samples for levels, clipping and steps, and
 * through an FFT for spectra. The spectral functions share framePower, which windows one stretch
 * of samples and returns the power of each frequency bin. The band profile and the centroid sum
 * those frames over the whole buffer, while the spectrogram keeps them apart as columns.
 */
#include "assets/tools/SoundAnalysis.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

namespace assettools {

namespace {

using Complex = std::complex<double>;

// In-place radix-2 FFT; the size must be a power of two.
void fft(std::vector<Complex>& a) {
    const size_t n = a.size();
    // Moves each value to its bit-reversed index, which the in-place passes below rely on. j
    // counts in reversed binary: for n = 8 it runs 4, 2, 6, 1, 5, 3, 7. Testing i < j swaps each
    // pair once; without it a second swap would undo the first.
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    // Each pass joins neighbouring transforms of len / 2 points into one of len, with w turning
    // round the unit circle by one step per bin.
    for (size_t len = 2; len <= n; len <<= 1) {
        double angle = -2.0 * std::numbers::pi / static_cast<double>(len);
        Complex step(std::cos(angle), std::sin(angle));
        for (size_t i = 0; i < n; i += len) {
            Complex w(1.0, 0.0);
            for (size_t k = 0; k < len / 2; ++k) {
                Complex u = a[i + k];
                Complex v = a[i + k + len / 2] * w;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
                w *= step;
            }
        }
    }
}

// Power spectrum of one Hann-windowed frame starting at `start` (zero beyond the end).
std::vector<double> framePower(const std::vector<double>& samples, size_t start, size_t size) {
    std::vector<Complex> frame(size);
    for (size_t i = 0; i < size; ++i) {
        double x = start + i < samples.size() ? samples[start + i] : 0.0;
        // Dividing by size rather than size - 1 makes windows half a frame apart add up to exactly
        // 1.
        double window = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(size));
        frame[i] = Complex(x * window, 0.0);
    }
    fft(frame);
    // Real input gives a mirrored upper half, so the lower size / 2 bins are enough.
    std::vector<double> power(size / 2);
    for (size_t i = 0; i < size / 2; ++i) power[i] = std::norm(frame[i]);
    return power;
}

// Frames overlap by half, so samples faded by one window count fully in the next. The result is a
// sum, not divided by the number of frames; both callers form ratios, where that factor cancels.
std::vector<double> averagePower(const std::vector<double>& samples, size_t size) {
    std::vector<double> sum(size / 2, 0.0);
    for (size_t start = 0; start < samples.size(); start += size / 2) {
        std::vector<double> power = framePower(samples, start, size);
        for (size_t i = 0; i < sum.size(); ++i) sum[i] += power[i];
    }
    return sum;
}

}  // namespace

double peakLevel(const std::vector<double>& samples) {
    double peak = 0.0;
    for (double x : samples) peak = std::max(peak, std::fabs(x));
    return peak;
}

double rmsLevel(const std::vector<double>& samples) {
    if (samples.empty()) return 0.0;
    double sum = 0.0;
    for (double x : samples) sum += x * x;
    return std::sqrt(sum / static_cast<double>(samples.size()));
}

// Zero has no logarithm, so silence gets a floor of -300 dB. A level of 0.5 gives about -6 dB.
double toDecibels(double level) { return level > 0.0 ? 20.0 * std::log10(level) : -300.0; }

int clippedSamples(const std::vector<double>& samples) {
    return static_cast<int>(std::count_if(samples.begin(), samples.end(),
                                          [](double x) { return std::fabs(x) >= 0.999; }));
}

double largestStep(const std::vector<double>& samples) {
    double largest = 0.0;
    for (size_t i = 1; i < samples.size(); ++i) largest = std::max(largest, std::fabs(samples[i] - samples[i - 1]));
    return largest;
}

double stepQuantile(const std::vector<double>& samples, double quantile) {
    if (samples.size() < 2) return 0.0;
    std::vector<double> steps;
    steps.reserve(samples.size() - 1);
    for (size_t i = 1; i < samples.size(); ++i) steps.push_back(std::fabs(samples[i] - samples[i - 1]));
    // The clamp matters for quantile 1.0, which would otherwise point one past the end. With 200
    // steps, 0.5 picks index 100, and nth_element puts the right value there without a full sort.
    size_t k = std::min(steps.size() - 1, static_cast<size_t>(quantile * static_cast<double>(steps.size())));
    std::nth_element(steps.begin(), steps.begin() + static_cast<long>(k), steps.end());
    return steps[k];
}

std::vector<double> bandProfile(const std::vector<double>& samples, int sampleRate, int bands) {
    const size_t size = 4096;
    std::vector<double> power = averagePower(samples, size);
    std::vector<double> profile(static_cast<size_t>(bands), 0.0);
    const double low = std::log(50.0), high = std::log(16000.0);
    for (size_t i = 1; i < power.size(); ++i) {
        double hz = static_cast<double>(i) * sampleRate / static_cast<double>(size);
        if (hz < 50.0 || hz >= 16000.0) continue;
        // Every band covers the same frequency ratio: with 10 bands, 1000 Hz lies at 0.519 of the
        // axis and falls in band 5.
        int band = static_cast<int>((std::log(hz) - low) / (high - low) * bands);
        profile[static_cast<size_t>(std::clamp(band, 0, bands - 1))] += power[i];
    }
    double total = 0.0;
    for (double p : profile) total += p;
    // Silence, or sound wholly outside the range, leaves the profile all zeros.
    if (total > 0.0)
        for (double& p : profile) p /= total;
    return profile;
}

double spectralCentroid(const std::vector<double>& samples, int sampleRate) {
    const size_t size = 4096;
    std::vector<double> power = averagePower(samples, size);
    double weighted = 0.0, total = 0.0;
    for (size_t i = 1; i < power.size(); ++i) {
        double hz = static_cast<double>(i) * sampleRate / static_cast<double>(size);
        weighted += hz * power[i];
        total += power[i];
    }
    return total > 0.0 ? weighted / total : 0.0;
}

std::vector<std::vector<double>> spectrogram(const std::vector<double>& samples, int sampleRate,
                                             int windowSize, int hop, int bins, double maxHz) {
    std::vector<std::vector<double>> frames;
    const size_t size = static_cast<size_t>(windowSize);
    for (size_t start = 0; start < samples.size(); start += static_cast<size_t>(hop)) {
        std::vector<double> power = framePower(samples, start, size);
        std::vector<double> column(static_cast<size_t>(bins), -120.0);
        for (int b = 0; b < bins; ++b) {
            double hz = maxHz * (b + 0.5) / bins;
            // Takes the single FFT bin at or below the row's centre: 1000 Hz at 44100 Hz with a
            // 1024 window is bin 23. Rows above half the sample rate repeat the last bin.
            size_t index = std::min(power.size() - 1, static_cast<size_t>(hz * windowSize / sampleRate));
            // A full-scale sine centred on a bin reaches windowSize / 4 after the Hann window, so
            // it reads as 0 dB.
            double magnitude = std::sqrt(power[index]) / (windowSize / 4.0);
            column[static_cast<size_t>(b)] = toDecibels(magnitude);
        }
        frames.push_back(std::move(column));
    }
    return frames;
}

}  // namespace assettools
