/*
 * Holds the single Globals instance and resets it together with the symbol table.
 */
#include "app/globals.h"

#include "symbology/symbol_table.h"

Globals& globals()
{
    static Globals values;
    return values;
}

void initGlobals()
{
    globals() = Globals{};
    createSymbolTable();
}

void releaseGlobals()
{
    globals() = Globals{};
    releaseSymbolTable();
}
