#pragma once

#include "base/fatal_error.h"

#include <cstddef>
#include <memory>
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

// Fresh bytes, left as they are: no pass of zeros over them first.
inline std::shared_ptr<char[]> newBuffer(std::size_t size)
{
    std::shared_ptr<char[]> buffer;
    allocateOrDie(size, [&] { buffer = std::make_shared_for_overwrite<char[]>(size); });
    return buffer;
}
