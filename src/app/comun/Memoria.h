#pragma once

// The process's memory, prepared at start-up.

namespace vindaro {

// Keeps the memory the program frees for its next work instead of giving it
// back to the system, in one pool for every thread (a race is calculated on
// a thread of its own), and touches kMemoriaPreparadaMB of it once: the
// first calculation of a session then runs on memory already in place, as
// the ones after it do, instead of paying a page fault for each 4 KB page
// it writes, nor, on a virtual machine, the system's first write into each
// page that it reads the database's pages into. Call it before the work it
// serves, on any thread; it takes a moment, so the program runs it beside
// the login.
void prepararMemoria();
// Only the pool's settings, at once: the program sets them before any other
// thread starts, then prepares the memory beside the login.
void configurarMemoria();

inline constexpr int kMemoriaPreparadaMB = 64;

}  // namespace vindaro
