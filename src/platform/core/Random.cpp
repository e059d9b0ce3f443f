#include "platform/core/Random.h"

#include <random>

namespace zorbel::platform {

std::uint64_t SeededRandom::freshSeed() {
    std::random_device device;
    return std::uniform_int_distribution<std::uint64_t>()(device);
}

// SplitMix64: the standard distributions may differ between libraries, and a seed must replay anywhere.
double SeededRandom::next() {
    std::uint64_t bits = _state += 0x9E3779B97F4A7C15U;
    bits = (bits ^ (bits >> 30U)) * 0xBF58476D1CE4E5B9U;
    bits = (bits ^ (bits >> 27U)) * 0x94D049BB133111EBU;
    bits ^= bits >> 31U;
    return static_cast<double>(bits >> 11U) * 0x1.0p-53;
}

} // namespace zorbel::platform
