// Every test here reads the table as the program does after start-up.
#include "render/globals.h"
#include "symbology/symbol_table.h"

#include <gtest/gtest.h>

namespace {

class LoadedSymbolTable : public ::testing::Environment {
public:
    void SetUp() override
    {
        initGlobals();
        loadSymbolTable();
    }
    void TearDown() override { releaseGlobals(); }
};

[[maybe_unused]] ::testing::Environment* const loadedSymbolTable =
    ::testing::AddGlobalTestEnvironment(new LoadedSymbolTable);

}  // namespace
