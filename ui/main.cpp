/*
 * Starts Qt, sets up globals released at exit, loads the symbol table, shows a plain widget and
 * runs the event loop.
 */
#include "render/globals.h"
#include "symbology/symbol_table.h"

#include <QApplication>
#include <QWidget>

#include <cstdlib>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    initGlobals();
    std::atexit(releaseGlobals);
    loadSymbolTable();
    QWidget window;
    window.show();
    return application.exec();
}
