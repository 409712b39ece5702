#pragma once

// Shared by the fuzz targets: loading the table once, turning fuzz bytes into
// the values the routines take, and a check that stays on in release builds.

#include "base/fatal_error.h"
#include "base/text.h"
#include "symbology/symbol_table.h"
#include "tests/support/loaded_symbol_table.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

// assert() is compiled out in RelWithDebInfo; an invariant that fails must
// crash the target so the fuzzer keeps the input.
#define FUZZ_CHECK(condition)                                                                                          \
    do {                                                                                                               \
        if (!(condition)) {                                                                                            \
            std::fprintf(stderr, "%s:%d: invariant failed: %s\n", __FILE__, __LINE__, #condition);                     \
            std::abort();                                                                                              \
        }                                                                                                              \
    } while (false)

namespace fuzz {

// The program ends itself on a fatal error; under the fuzzer that must count
// as a crash with a stack, not as a quiet exit.
inline void abortOnFatalError(int code, const std::string& message)
{
    std::fprintf(stderr, "fatalError(%d, %s)\n", code, fatalErrorText(code, message).c_str());
    std::abort();
}

// The table as the program has it after start-up.
inline void loadCoreOnce()
{
    static const bool trapped = (setFatalErrorHandler(abortOnFatalError), true);
    static const test_support::LoadedSymbolTable table;
    (void)trapped;
    (void)table;
}

// Reads fixed-size values off the front of the fuzz input; what is left is
// the text. Past the end every value reads as 0.
class InputReader {
public:
    InputReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    std::uint8_t byte()
    {
        if (offset_ >= size_) return 0;
        return data_[offset_++];
    }

    std::int32_t int32()
    {
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i) value = (value << 8) | byte();
        return static_cast<std::int32_t>(value);
    }

    std::uint16_t uint16()
    {
        const std::uint16_t high = byte();
        return static_cast<std::uint16_t>((high << 8) | byte());
    }

    // The next `count` bytes (fewer at the end) as a text: a text holds no
    // zero byte, so zero bytes are dropped.
    Text text(std::size_t count)
    {
        Text result;
        for (std::size_t i = 0; i < count && offset_ < size_; ++i) {
            const char c = static_cast<char>(data_[offset_++]);
            if (c != '\0') result += c;
        }
        return result;
    }

    Text rest() { return text(size_); }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t offset_ = 0;
};

inline bool isLeadByte(char c) { return static_cast<unsigned char>(c) >= 0x80; }

}  // namespace fuzz
