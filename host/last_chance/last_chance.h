// The last chance for a program that meets an exception nobody handles.
//
// Under Wine a process that dies of an unhandled fault does not always leave
// with a non-zero status, and a test runner judges by the status. install()
// puts a filter in front of the system's own handling of an unhandled
// exception: it writes one line to standard error,
//
//   <program>: crashed: exception 0x........ at 0x........ (<context>)
//
// (the part in brackets only when a context function is set and gives a
// text), and ends the process with status 3. The filter allocates nothing
// and takes no lock of the C runtime, so it works whatever state the faulting
// code left the heap and stdio in.
//
// Exceptions that a frame or a vectored handler handles never reach it.
#pragma once

namespace last_chance {

// Installs the filter; program_name is copied (it may be shortened to fit).
// Call it once, early; calling it again only changes the name.
void install(const char* program_name);

// What the program was doing, for the crash line: called from the filter on
// the faulting thread, so it must only read memory the program owns and may
// return nullptr for no context. nullptr clears it.
using ContextFunction = const char* (*)();
void set_context(ContextFunction context);

// Whether the exception (an EXCEPTION_POINTERS*) nobody handled is one the
// program takes as its own: called first in the filter, on the faulting
// thread; when it says so, that thread ends (with the exception's code)
// and the process goes on. nullptr claims none.
using ClaimFunction = bool (*)(void* exception_pointers);
void set_claim(ClaimFunction claim);

// Puts the filter back where code the program runs has replaced it;
// returns whether it had been.
bool reinstall();

}  // namespace last_chance
