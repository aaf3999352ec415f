// A run of module code, watched from outside its process.
//
// Some ends of a module's code leave nothing in the process that could say
// them: the module ends the process itself (however it found the system's
// routine), wrecks the stack so that no handler can run, or never returns.
// So panelhost does its work in a child, the same program started again
// with a hidden first argument that names the block the two share
// (last_chance/run_state.h), and the first process only watches:
//
//   - the child gets the standard handles as they are, so its output comes
//     out as it writes it, and it owns any window;
//   - a module call that overruns the child's call limit ends the child,
//     "panelhost: <module>: <routine>: did not return within N s; the run ends";
//   - a child that ends without having said how it ends is named by the
//     module call it was in, and the run fails;
//   - the child belongs to a job that ends it when the supervisor ends, however
//     that happens.
//
// The supervisor exits with the child's status only when the child said it
// would end with it, so that no run that stopped short exits 0.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace panelhost {

// What follows prefix in a hidden first argument of args (the command line
// after the program's name), taken out of args; none when args does not
// begin with one.
std::optional<std::string> take_hidden_argument(std::vector<std::string>& args, const char* prefix);

// Whether this process is the child of a supervisor: when args (the command
// line after the program's name) begins with the hidden argument, maps the
// shared block and takes the argument out. Returns false for a process that
// no supervisor started; ends the process, saying why, when the argument names
// no block.
bool join_supervisor(std::vector<std::string>& args);

// How a watched child ended: the status to exit with, and what the
// supervisor says of it ("" when the child said all itself).
struct SupervisedEnd {
    int status;
    std::string said;  // without "panelhost: "
};

// Starts this program again as a watched child with arguments (a command
// line after the program's name), waits for it and judges how it ended.
// Any number may run at once, each from a thread of its own.
SupervisedEnd supervise(const std::wstring& arguments);

// Starts this program again as the child that does the work, with the same
// arguments, waits for it and judges how it ended, saying so on the error
// output. Returns the status to exit with.
int supervise_run();

// The child's last word before it ends with status: its run is done.
int child_finished(int status);

}  // namespace panelhost
