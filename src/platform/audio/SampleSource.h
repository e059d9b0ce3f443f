// What the mixer takes its samples from.
#pragma once

#include "platform/audio/Mp3.h"

namespace zorbel::platform {

class SampleSource {
public:
    virtual ~SampleSource() = default;

    /// Adds the next samples, at the given rate, to those that are there. Called on the sound card's thread.
    virtual void mixInto(std::span<StereoSample> output, double outputRate) = 0;
};

} // namespace zorbel::platform
