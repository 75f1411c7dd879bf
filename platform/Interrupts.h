// SIGINT, SIGTERM and SIGHUP: what a run leaves behind when it is stopped.
// Temporary files being written are registered here, and the handler
// removes them before the process ends as the signal's default action ends
// it. A process that shares its work out to child processes passes the
// signal on to them and waits for them instead of ending at once.
// Everything the handler touches is async-signal-safe: fixed buffers,
// lock-free atomics, unlink, kill and raise.
#pragma once

#include <sys/types.h>

#include <string>

// Installs the handler for SIGINT, SIGTERM and SIGHUP; a signal the process
// was started to ignore (nohup) stays ignored.
void install_interrupt_handlers();

// Registers a temporary file the handler is to remove; returns its slot, or
// -1 when every slot is taken or the path is too long (the file is then
// written all the same, only not removed on a signal).
int register_temporary(const std::string& path);
// The temporary of slot was renamed or removed: the handler leaves it alone.
// A slot of -1 is ignored.
void release_temporary(int slot);

// From now on the handler sends the signal on to child, and the process
// goes on (to wait for its children) instead of ending.
void pass_interrupts_to(pid_t child);
// In a child just forked: it has no children of its own to pass signals to.
void forget_children();
// The signal received while passing signals on, 0 when none came.
int received_interrupt();
// Ends the process as the signal's default action does (used after the
// children of a received signal were waited for).
[[noreturn]] void end_as_interrupted(int signal_number);
