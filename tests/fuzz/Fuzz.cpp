/*
 * Turns a failed expectation into an abort, which libFuzzer reports with its input.
 */
#include "fuzz/Fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    zorbel::test::fuzz(zorbel::platform::asText({data, size}));
    if (testing::Test::HasFailure()) {
        std::abort();
    }
    return 0;
}
