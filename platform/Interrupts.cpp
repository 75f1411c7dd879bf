#include "Interrupts.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace {

constexpr int temporary_slots = 16;
constexpr size_t longest_path = 4096;
constexpr int most_children = 64;

// A slot is free (0), being filled or emptied (1), or holds a path the
// handler removes (2). Only the owner of a slot moves it between states.
std::atomic<int> slot_state[temporary_slots];
char slot_path[temporary_slots][longest_path];

pid_t children[most_children];
std::atomic<int> child_count{0};
volatile sig_atomic_t received = 0;

constexpr int handled_signals[] = {SIGINT, SIGTERM, SIGHUP};

void on_interrupt(int signal_number) {
  const int saved_errno = errno;
  for (int slot = 0; slot < temporary_slots; ++slot)
    if (slot_state[slot].load() == 2) ::unlink(slot_path[slot]);
  const int count = child_count.load();
  if (count > 0) {
    for (int i = 0; i < count; ++i) ::kill(children[i], signal_number);
    received = signal_number;
    errno = saved_errno;
    return;
  }
  // The signal is blocked while its handler runs: raised again with the
  // default action, it ends the process as soon as the handler returns.
  ::signal(signal_number, SIG_DFL);
  ::raise(signal_number);
  errno = saved_errno;
}

static_assert(std::atomic<int>::is_always_lock_free, "the handler may only use lock-free atomics");

}  // namespace

void install_interrupt_handlers() {
  for (const int signal_number : handled_signals) {
    struct sigaction old_action {};
    if (::sigaction(signal_number, nullptr, &old_action) == 0 && old_action.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = on_interrupt;
    sigemptyset(&action.sa_mask);
    for (const int other : handled_signals) sigaddset(&action.sa_mask, other);
    action.sa_flags = SA_RESTART;
    ::sigaction(signal_number, &action, nullptr);
  }
}

int register_temporary(const std::string& path) {
  if (path.size() >= longest_path) return -1;
  for (int slot = 0; slot < temporary_slots; ++slot) {
    int expected = 0;
    if (!slot_state[slot].compare_exchange_strong(expected, 1)) continue;
    std::memcpy(slot_path[slot], path.c_str(), path.size() + 1);
    slot_state[slot].store(2);
    return slot;
  }
  return -1;
}

void release_temporary(int slot) {
  if (slot < 0 || slot >= temporary_slots) return;
  slot_state[slot].store(1);
  slot_path[slot][0] = '\0';
  slot_state[slot].store(0);
}

void pass_interrupts_to(pid_t child) {
  const int count = child_count.load();
  if (count >= most_children) return;
  children[count] = child;
  child_count.store(count + 1);
}

void forget_children() {
  child_count.store(0);
  received = 0;
}

int received_interrupt() { return received; }

void end_as_interrupted(int signal_number) {
  ::signal(signal_number, SIG_DFL);
  ::raise(signal_number);
  ::_exit(128 + signal_number);  // in case the signal is blocked
}
