#include "clock/ModelClock.h"

#include <utility>

#include "clock/Tempo.h"
#include "sound/MidiPort.h"

namespace tamble {

namespace {

constexpr int kPulse = 0xF8;
constexpr int kStart = 0xFA;
constexpr int kContinue = 0xFB;
constexpr int kStop = 0xFC;
constexpr int kSongPosition = 0xF2;

bool IsClockMessage(uint8_t status) {
  return status == kPulse || status == kStart || status == kContinue || status == kStop ||
         status == kSongPosition;
}

}  // namespace

ModelClock::ModelClock(ModelLock& lock, MidiPort& port, std::function<void(const TickInfo&)> tick,
                       std::function<void()> hold)
    : lock_(lock),
      port_(port),
      tick_(std::move(tick)),
      hold_(std::move(hold)),
      tempo_centi_(kDefaultTempoCenti),
      clock_(TickPeriod(kDefaultTempoCenti),
             [this](const SimulationClock::Beat& beat) { OnBeat(beat); }) {
  // An instrument's clock: its ticks should not wait behind whatever else the machine is busy with.
  clock_.PreferRealTime();
}

void ModelClock::Start() {
  wanted_ = true;
  // A follower's thread runs through a pause: it keeps counting the pulses.
  if (!paused_.load() || following_) clock_.Start();
}

void ModelClock::Stop() {
  wanted_ = false;
  StopThread();
}

void ModelClock::StopThread() {
  // The tick may be waiting for the lock: holding it while waiting for the tick would wait forever.
  ModelUnlocked free(lock_);
  clock_.Stop();
}

void ModelClock::SetTempo(int tempo_centi) {
  tempo_centi_.store(tempo_centi);
  clock_.SetPeriod(TickPeriod(tempo_centi));
}

void ModelClock::SetSendClock(bool on) {
  if (send_clock_.load() == on) return;
  ModelLockGuard hold(lock_);
  send_clock_.store(on);
  if (on) {
    // The receiver starts with the next tick: the count starts again there.
    if (!following_) clock_.CueStart();
  } else if (started_.load()) {
    SendSystem(kStop);
  }
  clock_.SetPulses(on && !following_);
}

void ModelClock::SetFollowing(bool on) {
  if (following_ == on) return;
  StopThread();
  following_ = on;
  if (on) {
    ModelLockGuard hold(lock_);
    // The music now waits for another clock's Start.
    hold_();
    if (started_.load() && send_clock_.load()) SendSystem(kStop);
    started_.store(false);
    clock_.SetPulses(false);
    clock_.SetFollowing([this](const IncomingMessage& message) { return OnIncoming(message); });
  } else {
    clock_.SetFollowing(nullptr);
    clock_.SetPulses(send_clock_.load());
    clock_.CueStart();
  }
  if (wanted_) Start();
}

void ModelClock::Pause() {
  if (paused_.load()) return;
  if (!following_) StopThread();
  ModelLockGuard hold(lock_);
  paused_.store(true);
  hold_();
  if (!following_) {
    if (started_.load() && send_clock_.load()) SendSystem(kStop);
    started_.store(false);
    clock_.CueContinue();
  }
}

void ModelClock::Resume() {
  if (!paused_.load()) return;
  paused_.store(false);
  if (wanted_ && !following_) clock_.Start();
}

void ModelClock::OutputChanged() {
  if (send_clock_.load() && !following_) clock_.CueStart();
}

void ModelClock::SendStopIfStarted() {
  ModelLockGuard hold(lock_);
  if (started_.load() && send_clock_.load()) SendSystem(kStop);
  started_.store(false);
}

void ModelClock::Receive(const uint8_t* bytes, size_t size) {
  if (size == 0 || !IsClockMessage(bytes[0])) return;
  IncomingMessage message;
  message.at = Clock::now();
  message.size = static_cast<uint8_t>(size < 3 ? size : 3);
  for (size_t i = 0; i < message.size; ++i) message.bytes[i] = bytes[i];
  clock_.Deliver(message);
}

ModelClock::FollowerStatus ModelClock::Follower() const {
  FollowerStatus status;
  const Clock::rep last = last_pulse_.load();
  status.pulses_coming = last != 0 && Clock::now() - Clock::time_point(Clock::duration(last)) <
                                          ClockFollower::kSilence;
  status.running = follower_running_.load();
  status.tempo_centi = status.pulses_coming ? follower_tempo_.load() : 0;
  return status;
}

void ModelClock::SendSystem(int status, int data1, int data2) {
  port_.SendSystem(status, data1, data2);
  if (status == kStart || status == kContinue) started_.store(true);
  if (status == kStop) started_.store(false);
}

void ModelClock::OnBeat(const SimulationClock::Beat& beat) {
  ModelLockGuard hold(lock_);
  // Pulses go out between a Start (or Continue) and a Stop only: a beat before the cue that
  // switching the clock on asked for sends none.
  if (send_clock_.load() && (started_.load() || beat.cue != PulseSchedule::Cue::kNone)) {
    if (beat.cue == PulseSchedule::Cue::kStart) {
      SendSystem(kStart);
    } else if (beat.cue == PulseSchedule::Cue::kContinue) {
      SendSystem(kSongPosition, beat.song_position & 0x7F, beat.song_position >> 7 & 0x7F);
      SendSystem(kContinue);
    }
    SendSystem(kPulse);
  }
  if (!beat.IsTick()) return;
  TickInfo info;
  info.index = beat.Tick();
  info.due = beat.due;
  info.new_grid = beat.new_grid;
  info.tempo_centi = TempoCentiOfPeriod(beat.period);
  tick_(info);
}

bool ModelClock::OnIncoming(const IncomingMessage& message) {
  const ClockFollower::Reaction reaction =
      follower_.Receive(message.bytes, message.size, message.at);
  if (message.bytes[0] == kPulse) last_pulse_.store(message.at.time_since_epoch().count());
  follower_running_.store(follower_.Running());
  follower_tempo_.store(follower_.MeasuredTempoCenti());

  const bool pass_on = reaction.pass_on && send_clock_.load();
  const bool paused = paused_.load();
  const bool tick = reaction.tick && !paused;
  const bool hold = reaction.hold && !paused;
  if (!pass_on && !tick && !hold) return false;
  ModelLockGuard guard(lock_);
  // A link in a chain: the next program hears the clock as it came, before this one's notes.
  if (pass_on)
    SendSystem(message.bytes[0], message.size > 1 ? message.bytes[1] : 0,
               message.size > 2 ? message.bytes[2] : 0);
  if (hold) hold_();
  if (!tick) return false;
  TickInfo info;
  info.index = reaction.tick_index;
  info.due = message.at;
  info.new_grid = true;
  const int steady = follower_.SteadyTempoCenti();
  info.tempo_centi = steady != 0 ? steady : kDefaultTempoCenti;
  tick_(info);
  return true;
}

}  // namespace tamble
