// Our own small JACK client, opened only while a JACK server answers (it never starts one). It
// tells whether the server still runs and lets a port wait for the server's process cycles. It has
// no process callback, so the server runs no real-time thread of ours for it: it learns of the
// server's end through JACK's shutdown callback, and counts cycles by the server's frame clock.
//
// RtMidi's JACK output hands messages to the process cycle through a ring buffer and, once that is
// full, waits for it to drain without ever giving up; with the server gone nothing drains it, and
// the program would hang. So JACK ports are listed and opened only while a server answers, and an
// open JACK port stops sending the moment this client learns that the server has gone.
#pragma once

#include <chrono>
#include <memory>

namespace tamble {

class JackSession {
 public:
  // Connects to the running server; null when none answers (or JACK is not built in).
  static std::shared_ptr<JackSession> Connect();
  ~JackSession();
  JackSession(const JackSession&) = delete;
  JackSession& operator=(const JackSession&) = delete;

  // False once the server has shut down or dropped this client.
  bool Alive() const;
  // Waits until the server has run `cycles` more process cycles, the server has gone, or `limit`
  // has passed. Messages handed to a port before the call have then reached its peers.
  void WaitCycles(int cycles, std::chrono::milliseconds limit) const;

  struct State;

 private:
  explicit JackSession(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

// Whether a JACK server answers now. Never starts one.
bool JackServerAnswers();

}  // namespace tamble
