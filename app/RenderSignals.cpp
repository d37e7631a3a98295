/*
 * Routes termination signals into a stop flag and a remembered signal number, so that the render
 * can wind down and EndIfSignalled can then end the process with that same signal.
 */
#include "app/RenderSignals.h"

#include <csignal>

#ifdef __unix__
#include <signal.h>
#endif

namespace tamble {

namespace {

// Written by the handler, so lock-free atomics only (async-signal-safe).
std::atomic<bool>* g_stop = nullptr;
std::atomic<int> g_signal{0};
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);

#ifdef __unix__
constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
#else
constexpr int kSignals[] = {SIGTERM, SIGINT};
#endif

extern "C" void OnRenderSignal(int signal_number) {
  g_signal.store(signal_number);
  if (g_stop) g_stop->store(true);
}

void Handle(int signal_number, void (*handler)(int)) {
#ifdef __unix__
  struct sigaction action = {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  ::sigaction(signal_number, &action, nullptr);
#else
  std::signal(signal_number, handler);
#endif
}

}  // namespace

RenderSignals::RenderSignals(std::atomic<bool>* stop) {
  // Set before the handlers go in, so a signal arriving during the loop finds the flag pointer and
  // is not wiped by the reset.
  g_stop = stop;
  g_signal = 0;
  for (int signal_number : kSignals) Handle(signal_number, OnRenderSignal);
}

RenderSignals::~RenderSignals() {
  for (int signal_number : kSignals) Handle(signal_number, SIG_DFL);
  g_stop = nullptr;
}

void RenderSignals::EndIfSignalled() {
  const int signal_number = g_signal.load();
  if (signal_number == 0) return;
  // With OnRenderSignal still installed, the raise would only set the flag again and the process
  // would go on.
  Handle(signal_number, SIG_DFL);
  std::raise(signal_number);
}

}  // namespace tamble
