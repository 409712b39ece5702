// Every test here reads the table as the program does after start-up.
#include "tests/support/loaded_symbol_table.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

class LoadedSymbolTableEnvironment : public ::testing::Environment {
public:
    void SetUp() override { table_.emplace(); }
    void TearDown() override { table_.reset(); }

private:
    std::optional<test_support::LoadedSymbolTable> table_;
};

[[maybe_unused]] ::testing::Environment* const loadedSymbolTable =
    ::testing::AddGlobalTestEnvironment(new LoadedSymbolTableEnvironment);

}  // namespace
