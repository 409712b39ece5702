#pragma once

#include "base/fatal_error.h"

#include <cstddef>
#include <new>
#include <stdexcept>

// Runs an allocation; exhausted memory becomes the program's fatal error.
template <typename Allocate>
void allocateOrDie(std::size_t bytes, Allocate allocate)
{
    try {
        allocate();
    } catch (const std::bad_alloc&) {
        outOfMemory(bytes);
    } catch (const std::length_error&) {
        outOfMemory(bytes);
    }
}
