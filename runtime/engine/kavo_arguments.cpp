/*
 * Defines the argument globals, which are zero and null until the entry point stores them.
 */
#include "runtime/engine/kavo_arguments.h"

extern "C" {
int _kavoArgc = 0;
char** _kavoArgv = nullptr;
}
