// Coefficient blocks for the inverse DCT tests: the transform of real sample blocks, and
// adversarial blocks.
#pragma once

#include <cmath>
#include <cstdint>
#include <random>

namespace quillon {

using Block = int16_t[64];

// Orthonormal 1-D DCT basis: basis[u][x] = c(u)/2 cos((2x+1)u pi/16).
struct Basis {
    double m[8][8];
    Basis() {
        const double pi = std::acos(-1.0);
        for (int u = 0; u < 8; ++u)
            for (int x = 0; x < 8; ++x)
                m[u][x] = (u == 0 ? std::sqrt(0.125) : 0.5) * std::cos((2 * x + 1) * u * pi / 16);
    }
};
inline const Basis kBasis;

inline void ForwardDct(const double in[64], double out[64]) {
    double tmp[64];
    for (int y = 0; y < 8; ++y)
        for (int u = 0; u < 8; ++u) {
            double s = 0;
            for (int x = 0; x < 8; ++x) s += kBasis.m[u][x] * in[8 * y + x];
            tmp[8 * y + u] = s;
        }
    for (int u = 0; u < 8; ++u)
        for (int v = 0; v < 8; ++v) {
            double s = 0;
            for (int y = 0; y < 8; ++y) s += kBasis.m[v][y] * tmp[8 * y + u];
            out[8 * v + u] = s;
        }
}

// Coefficients of a random residual block, samples in [-range, range - 1], rounded and limited
// to what a stream can hold.
inline void FillLegal(std::mt19937& rng, int range, Block b) {
    double spatial[64], coef[64];
    for (double& v : spatial) v = static_cast<double>(static_cast<int>(rng() % (2 * range)) - range);
    ForwardDct(spatial, coef);
    for (int i = 0; i < 64; ++i) {
        const double r = std::floor(coef[i] + 0.5);
        b[i] = static_cast<int16_t>(r < -2048 ? -2048 : (r > 2047 ? 2047 : r));
    }
}

// Random blocks over the whole int16 range, sparse blocks, and saturating patterns.
inline void FillAdversarial(std::mt19937& rng, int kind, Block b) {
    std::uniform_int_distribution<int> full(-32768, 32767);
    switch (kind % 5) {
    case 0:
        for (int i = 0; i < 64; ++i) b[i] = static_cast<int16_t>(full(rng));
        break;
    case 1:
        for (int i = 0; i < 64; ++i) b[i] = rng() % 4 ? 0 : static_cast<int16_t>(full(rng));
        break;
    case 2:
        for (int i = 0; i < 64; ++i) b[i] = rng() & 1 ? 32767 : -32768;
        break;
    case 3:
        for (int i = 0; i < 64; ++i) b[i] = static_cast<int16_t>(std::uniform_int_distribution<int>(-2048, 2047)(rng));
        break;
    default:
        for (int i = 0; i < 64; ++i) b[i] = 0;
        b[rng() % 64] = static_cast<int16_t>(full(rng));
        b[rng() % 64] = static_cast<int16_t>(full(rng));
        break;
    }
}

}  // namespace quillon
