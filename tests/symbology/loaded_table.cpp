// Every test here reads the table as the program does after start-up.
#include "symbology/symbol_table.h"

#include <gtest/gtest.h>

namespace {

class LoadedSymbolTable : public ::testing::Environment {
public:
    void SetUp() override
    {
        createSymbolTable();
        loadSymbolTable();
    }
    void TearDown() override { releaseSymbolTable(); }
};

[[maybe_unused]] ::testing::Environment* const loadedSymbolTable =
    ::testing::AddGlobalTestEnvironment(new LoadedSymbolTable);

}  // namespace
