#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

// The device pixels of `logical` pixels at `ratio` device pixels per pixel,
// rounded down, as the window system sizes a window; 14.999999999999998
// (100 * 1.15 in doubles) counts as 15. A ratio that is not positive counts
// as 1. The result is held within the range of int.
inline int toDevicePixels(long long logical, double ratio)
{
    if (ratio == 1 || !(ratio > 0) || !std::isfinite(ratio)) {
        return static_cast<int>(
            std::clamp<long long>(logical, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    }
    const double exact = static_cast<double>(logical) * ratio;
    const double device = std::floor(exact + 1e-9 * std::max(1.0, std::abs(exact)));
    return static_cast<int>(
        std::clamp<double>(device, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}
