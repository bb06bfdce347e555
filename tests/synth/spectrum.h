// A power spectrum for the synthesizer's tests (radix-2 FFT), windowed by a
// 4-term Blackman-Harris window (side lobes at -92 dB) unless the signal
// starts and ends in silence inside the buffer, where no window is needed.
#pragma once
#include <cmath>
#include <complex>
#include <vector>

inline std::vector<double> power_spectrum_db(const std::vector<double> &x, bool window = true)
{
    size_t n = x.size();
    std::vector<std::complex<double>> a(n);
    for (size_t i = 0; i < n; i++) {
        double t = 2.0 * M_PI * i / n;
        double w = 0.35875 - 0.48829 * cos(t) + 0.14128 * cos(2 * t) - 0.01168 * cos(3 * t);
        a[i] = window ? x[i] * w : x[i];
    }
    for (size_t i = 1, j = 0; i < n; i++) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1) {
        std::complex<double> wl = std::polar(1.0, -2.0 * M_PI / len);
        for (size_t i = 0; i < n; i += len) {
            std::complex<double> w = 1.0;
            for (size_t k = 0; k < len / 2; k++, w *= wl) {
                std::complex<double> u = a[i + k], v = a[i + k + len / 2] * w;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
            }
        }
    }
    std::vector<double> db(n / 2 + 1);
    for (size_t k = 0; k <= n / 2; k++) db[k] = 10.0 * log10(std::norm(a[k]) + 1e-30);
    return db;
}
