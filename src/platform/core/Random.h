// The source of random numbers.
#pragma once

#include <cstdint>

namespace zorbel::platform {

class Random {
public:
    virtual ~Random() = default;

    /// A number from 0 up to, but not including, 1.
    virtual double next() = 0;
};

/// Gives the same numbers for the same seed, on every machine.
class SeededRandom final : public Random {
public:
    explicit SeededRandom(std::uint64_t seed) : _state(seed) {}

    /// A seed that differs from run to run.
    static std::uint64_t freshSeed();

    double next() override;

private:
    std::uint64_t _state;
};

} // namespace zorbel::platform
