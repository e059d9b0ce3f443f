// What the fuzzers share. A finding is a crash, a leak, a hang, an escaped exception or a failed expectation.
#pragma once

#include "platform/core/Errors.h"
#include "support/Harness.h"

namespace zorbel::test {

/// Tries one input. Each fuzzer defines it.
void fuzz(std::string_view input);

/// Runs a step that may refuse the input, which it must do with an `Error`. Says whether it went through.
template <std::invocable Step>
bool tolerate(const Step& step) {
    try {
        step();
        return true;
    } catch (const platform::Error&) {
        return false;
    }
}

} // namespace zorbel::test
