/*
 * The program's Windows entry point, returning the exit code of runProgram.
 */
#include "win32/program.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) { return runProgram(); }
