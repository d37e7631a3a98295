#include "sound/devices/JackServer.h"

#include <atomic>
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
};

#ifdef TAMBLE_HAVE_JACK

namespace {

// Called on JACK's own thread when the server shuts down or drops the client.
void OnShutdown(void* arg) { static_cast<JackSession::State*>(arg)->alive = false; }

}  // namespace

std::shared_ptr<JackSession> JackSession::Connect() {
  QuietAudioLibraries();
  auto state = std::make_unique<State>();
  jack_status_t status;
  state->client = jack_client_open("Tamble-watch", JackNoStartServer, &status);
  if (!state->client) return nullptr;
  // No process callback: a client with one costs a real-time wake-up every period (2.5 to 3% of a
  // core at 64 frames) only to count them.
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
  const auto deadline = std::chrono::steady_clock::now() + limit;
#ifdef TAMBLE_HAVE_JACK
  // The server's frame clock, readable from any thread: `cycles` periods from now, and one more,
  // as now may lie anywhere inside a cycle.
  jack_client_t* client = state_->client;
  const jack_nframes_t start = jack_frame_time(client);
  const uint64_t frames =
      static_cast<uint64_t>(jack_get_buffer_size(client)) * static_cast<uint64_t>(cycles + 1);
  // Unsigned differences: the frame clock wraps around.
  while (state_->alive && static_cast<jack_nframes_t>(jack_frame_time(client) - start) < frames &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
#else
  (void)cycles;
  (void)deadline;
#endif
}

}  // namespace tamble
