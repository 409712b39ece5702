/*
 * One static Globals; initGlobals resets it with a new symbol table, releaseGlobals only resets
 * it.
 */
#include "render/globals.h"

Globals& globals()
{
    static Globals values;
    return values;
}

void initGlobals()
{
    Globals& values = globals();
    values = Globals{};
    values.symbolTable = std::make_unique<SymbolTable>();
}

void releaseGlobals()
{
    globals() = Globals{};
}
