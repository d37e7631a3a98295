#include "sound/devices/JackServer.h"

#include <atomic>
#include <cstdint>
#include <thread>

#include "sound/devices/QuietAudio.h"

#ifdef TAMBLE_HAVE_JACK
#include <jack/jack.h>
#endif

namespace tamble {

struct JackSession::State {
#ifdef TAMBLE_HAVE_JACK
  jack_client_t* client = nullptr;
#endif
  std::atomic<bool> alive{true};
  std::atomic<uint64_t> cycles{0};
};

#ifdef TAMBLE_HAVE_JACK

namespace {

int OnProcess(jack_nframes_t, void* arg) {
  static_cast<JackSession::State*>(arg)->cycles.fetch_add(1, std::memory_order_relaxed);
  return 0;
}

void OnShutdown(void* arg) { static_cast<JackSession::State*>(arg)->alive = false; }

}  // namespace

std::shared_ptr<JackSession> JackSession::Connect() {
  QuietAudioLibraries();
  auto state = std::make_unique<State>();
  jack_status_t status;
  state->client = jack_client_open("Tamble-watch", JackNoStartServer, &status);
  if (!state->client) return nullptr;
  jack_set_process_callback(state->client, OnProcess, state.get());
  jack_on_shutdown(state->client, OnShutdown, state.get());
  if (jack_activate(state->client) != 0) {
    jack_client_close(state->client);
    return nullptr;
  }
  return std::shared_ptr<JackSession>(new JackSession(std::move(state)));
}

JackSession::~JackSession() {
  if (state_->client) jack_client_close(state_->client);
}

bool JackServerAnswers() {
  QuietAudioLibraries();
  jack_status_t status;
  jack_client_t* client = jack_client_open("Tamble-probe", JackNoStartServer, &status);
  if (!client) return false;
  jack_client_close(client);
  return true;
}

#else

std::shared_ptr<JackSession> JackSession::Connect() { return nullptr; }

bool JackServerAnswers() { return false; }

JackSession::~JackSession() = default;

#endif

JackSession::JackSession(std::unique_ptr<State> state) : state_(std::move(state)) {}

bool JackSession::Alive() const { return state_->alive; }

void JackSession::WaitCycles(int cycles, std::chrono::milliseconds limit) const {
  const uint64_t target = state_->cycles + static_cast<uint64_t>(cycles);
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (state_->alive && state_->cycles < target && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

}  // namespace tamble
