#pragma once

#include "base/fatal_error.h"

#include <gtest/gtest.h>

#include <string>

// A fatal error report, caught as an exception.
struct FatalError {
    int code;
    std::string message;
};

[[noreturn]] inline void throwFatalError(int code, const std::string& message) { throw FatalError{code, message}; }

// A fixture under which reports become exceptions, so a test sees the code
// and the message instead of the process ending.
class FatalErrorTrap : public ::testing::Test {
protected:
    void SetUp() override { setFatalErrorHandler(throwFatalError); }
    void TearDown() override { setFatalErrorHandler(nullptr); }
};
