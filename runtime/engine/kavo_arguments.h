#pragma once

// The process arguments as the runtime keeps them: the shell's entry point stores them before
// the application starts, and the runtime reads them from then on. Written once on the main
// thread before anything else runs; read-only afterwards.

extern "C" {
extern int _kavoArgc;
extern char** _kavoArgv;
}
