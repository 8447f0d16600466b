#pragma once
// Measurements that stand in for listening: levels, clipping, spectra, spectrograms.

#include <vector>

namespace assettools {

double peakLevel(const std::vector<double>& samples);
double rmsLevel(const std::vector<double>& samples);
double toDecibels(double level);

// Samples at or beyond 99.9% of full scale.
int clippedSamples(const std::vector<double>& samples);

// Largest |x[i+1] - x[i]|, and the given quantile of that difference over the file.
double largestStep(const std::vector<double>& samples);
double stepQuantile(const std::vector<double>& samples, double quantile);

// Average power spectrum over the file in `bands` bands spaced evenly on a logarithmic
// axis from 50 Hz to 16 kHz, normalised to sum to 1.
std::vector<double> bandProfile(const std::vector<double>& samples, int sampleRate, int bands);
double spectralCentroid(const std::vector<double>& samples, int sampleRate);

// Magnitudes in dB of successive windows: result[frame][bin], `bins` bins from 0 Hz up to
// `maxHz`, each window `windowSize` samples long (a power of two) stepping by `hop`.
std::vector<std::vector<double>> spectrogram(const std::vector<double>& samples, int sampleRate,
                                             int windowSize, int hop, int bins, double maxHz);

}  // namespace assettools
