// How many threads the test process has: the platform's sound device runs
// threads of its own while it is open, so a count that comes back to where
// it was shows the device closed.
#pragma once

int threads_of_this_process();
