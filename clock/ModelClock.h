// The clock that steps the model: the simulation clock, ticking on a thread of its own, whose tick
// takes the model's lock, and a helper thread for the step's quadratic loop. Stopping it (around
// opening a file, or when the window closes) waits for a tick in progress, and gives up the lock
// meanwhile when the stopping thread holds it; starting it begins a new schedule.
//
// It keeps musical time too: the tempo (a tick is a thirty-second note), the MIDI clock it sends
// through the port (three pulses a tick, Start before the first, Stop when it stops, a Song
// Position Pointer and Continue after a pause), the pause itself, and following another program's
// clock, whose messages a MIDI input's thread hands over through Receive without ever waiting.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>

#include "clock/ClockFollower.h"
#include "clock/ModelLock.h"
#include "clock/SimulationClock.h"
#include "clock/StepHelper.h"

namespace tamble {

class MidiPort;

class ModelClock {
 public:
  using Clock = SimulationClock::Clock;

  // One tick as the model's owner sees it.
  struct TickInfo {
    int64_t index = 0;      // its place: ticks counted from the last Start
    Clock::time_point due;  // when it was due (following: when its pulse came)
    // A new grid begins here (a start, a resume, a tempo change, a late wake; every tick while
    // following): until the next such tick, each tick lies one period after the one before.
    bool new_grid = false;
    int tempo_centi = 0;  // the tempo of its grid (following: as measured, or the default)
  };

  // What a window shows of an incoming clock. Readable from any thread.
  struct FollowerStatus {
    bool pulses_coming = false;  // a pulse came within the last second
    bool running = false;        // between Start (or Continue) and Stop
    int tempo_centi = 0;         // as measured from the pulses; 0: not known
  };

  // `tick` runs on the clock's thread with the lock held; `hold` ends every sounding note, with
  // the lock held, on whichever thread stops the music (a pause, an incoming Stop). `lock` and
  // `port` are borrowed; the owner stops the clock before they and whatever the callbacks reach
  // go.
  ModelClock(ModelLock& lock, MidiPort& port, std::function<void(const TickInfo&)> tick,
             std::function<void()> hold);

  // The first tick is due one period from now. Nothing when running; while paused, only a
  // follower's thread starts (it counts the pulses meanwhile).
  void Start();
  // No tick runs after it returns. The lock, when this thread holds it, is given up while the
  // tick in progress ends, and taken again.
  void Stop();
  bool Running() const { return clock_.Running(); }

  // The tempo, in hundredths of a beat per minute (clock/Tempo.h), from the next tick on.
  void SetTempo(int tempo_centi);
  int TempoCenti() const { return tempo_centi_.load(); }
  // MIDI clock through the port: on, Start goes out before the next tick, which counts as the
  // first; off, Stop goes out at once (when Start had).
  void SetSendClock(bool on);
  bool SendsClock() const { return send_clock_.load(); }
  // Ticks only on the pulses that Receive hands over, from the next start on; the clock is
  // restarted when it runs. Off again, the own schedule starts with Start.
  void SetFollowing(bool on);
  bool Following() const { return following_; }

  // The pause: no ticks, every sounding note ends and Stop goes out; a follower keeps counting
  // the pulses meanwhile. Resuming goes on at the next sixteenth of the grid, with a Song
  // Position Pointer and Continue before it. For the controlling thread.
  void Pause();
  void Resume();
  bool Paused() const { return paused_.load(); }

  // The port's device changed: a clock that is sent starts the new device with Start before the next
  // tick, which counts as the first.
  void OutputChanged();
  // Stop, when a Start went out since the last Stop; at closing, once the clock has stopped. The
  // lock is taken.
  void SendStopIfStarted();

  // From a MIDI input's thread: one message as it came. Clock messages are handed to the clock's
  // thread; nothing here waits or locks.
  void Receive(const uint8_t* bytes, size_t size);
  FollowerStatus Follower() const;

  // The clock's own figures: ticks, missed deadlines, lateness.
  const SimulationClock& Timing() const { return clock_; }

  // The second thread that a tick's step may lend (Structure::LendHelper): started with the clock,
  // asleep between ticks, ended with it.
  HelperThread& Helper() { return helper_; }

 private:
  // On the clock's thread.
  void OnBeat(const SimulationClock::Beat& beat);
  bool OnIncoming(const IncomingMessage& message);
  // Stops the thread, giving up the lock meanwhile.
  void StopThread();
  // Sends a clock message through the port; the lock is held.
  void SendSystem(int status, int data1 = 0, int data2 = 0);

  ModelLock& lock_;
  MidiPort& port_;
  StepHelper helper_;
  const std::function<void(const TickInfo&)> tick_;
  const std::function<void()> hold_;
  std::atomic<int> tempo_centi_;
  std::atomic<bool> send_clock_{false};
  std::atomic<bool> paused_{false};
  std::atomic<bool> started_{false};  // a Start went out and no Stop since; written under the lock
  bool following_ = false;            // the controlling thread's
  bool wanted_ = false;               // started by the owner and not stopped since
  ClockFollower follower_;            // the clock's thread's
  std::atomic<Clock::rep> last_pulse_{0};
  std::atomic<bool> follower_running_{false};
  std::atomic<int> follower_tempo_{0};
  SimulationClock clock_;  // last: its thread stops before the rest goes
};

}  // namespace tamble
