#pragma once
// The program's start-up, as its binary runs it: the process prepared,
// the application made, and the run on the current folder.

namespace vindaro {

// Runs the program with the command line `argc`, `argv` on the current
// folder as its working folder; returns its exit status.
int iniciarPrograma(int argc, char* argv[]);

}  // namespace vindaro
