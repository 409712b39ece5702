/*
 * An RGB colour of one byte per channel, compared field by field, with black and white constants.
 */
#pragma once

#include <cstdint>

// A 24-bit RGB colour.
struct Rgb {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;

    friend bool operator==(const Rgb&, const Rgb&) = default;
};

inline constexpr Rgb black{0, 0, 0};
inline constexpr Rgb white{255, 255, 255};
