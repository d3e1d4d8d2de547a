// The number rule every numeric item and box goes through.
#include "platform/numbers.h"

#include <cmath>

#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = fuzz_text(data, size);
    const double value = platform::leading_number(text);
    // Whatever the text holds, its leading number must come out finite.
    FUZZ_CHECK(std::isfinite(value));
    const int32_t whole = platform::whole_number(text);
    // The whole number is the leading number rounded half to even, within 0.5 of it except at
    // magnitudes of 2147483647 and more.
    FUZZ_CHECK(whole == platform::round_half_even(value));
    FUZZ_CHECK(std::fabs(static_cast<double>(whole) - value) <= 0.5 || std::fabs(value) >= 2147483647.0);
    (void)platform::int_floor(value);
    (void)platform::int_floor(value * 1e300);
    return 0;
}
