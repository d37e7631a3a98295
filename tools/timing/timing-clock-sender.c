/* The bare reference for measuring MIDI clock: a JACK client that sends MIDI clock pulses (F8) at a
 * tempo from a thread of its own sleeping with clock_nanosleep on absolute CLOCK_MONOTONIC times
 * (pulse k due at t0 + k x 60 / (bpm x 24) s, each rounded on its own), handed to the process cycle
 * through a lock-free ring, as timing-sender does for ticks. It connects its output to the ports
 * given and sends pulses from the start; SIGUSR1 sends Start (FA) just before the next pulse,
 * SIGUSR2 sends Stop (FC) just after the last one. On SIGINT or SIGTERM it prints how many pulses
 * it sent, and how many after Start and before Stop.
 *
 * Usage: timing-clock-sender [--to CLIENT:PORT]... [--bpm 120] [--name CLIENT]
 */
#define _GNU_SOURCE
#include <errno.h>
#include <jack/jack.h>
#include <jack/midiport.h>
#include <jack/ringbuffer.h>
#include <pthread.h>
#include <signal.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

enum { kMaxTargets = 8 };

static jack_port_t* out;
static jack_ringbuffer_t* ring;
static volatile sig_atomic_t ending = 0;
static volatile sig_atomic_t start_asked = 0;
static volatile sig_atomic_t stop_asked = 0;
static double bpm = 120;
static long sent = 0;
static long sent_running = 0; /* pulses between Start and Stop */

static int Process(jack_nframes_t frames, void* arg) {
  (void)arg;
  void* buffer = jack_port_get_buffer(out, frames);
  jack_midi_clear_buffer(buffer);
  uint8_t message;
  while (jack_ringbuffer_read_space(ring) >= 1) {
    jack_ringbuffer_read(ring, (char*)&message, 1);
    jack_midi_event_write(buffer, 0, &message, 1);
  }
  return 0;
}

static void OnEnd(int signal) {
  (void)signal;
  ending = 1;
}
static void OnTransport(int signal) {
  if (signal == SIGUSR1) start_asked = 1;
  if (signal == SIGUSR2) stop_asked = 1;
}

static void Put(uint8_t status) {
  if (jack_ringbuffer_write_space(ring) >= 1) jack_ringbuffer_write(ring, (const char*)&status, 1);
}

static void* Send(void* arg) {
  (void)arg;
  struct timespec start;
  clock_gettime(CLOCK_MONOTONIC, &start);
  const int64_t t0 = (int64_t)start.tv_sec * 1000000000 + start.tv_nsec;
  const double pulse_ns = 60e9 / (bpm * 24);
  int running = 0;
  for (int64_t k = 1; !ending; ++k) {
    const int64_t due_ns = t0 + (int64_t)((double)k * pulse_ns + 0.5);
    struct timespec due = {(time_t)(due_ns / 1000000000), (long)(due_ns % 1000000000)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &due, NULL) == EINTR && !ending) {
    }
    if (ending) break;
    if (start_asked && !running) {
      Put(0xFA);
      running = 1;
      start_asked = 0;
    }
    Put(0xF8);
    ++sent;
    if (running) ++sent_running;
    if (stop_asked && running) {
      Put(0xFC);
      running = 0;
      stop_asked = 0;
    }
  }
  return NULL;
}

int main(int argc, char** argv) {
  const char* targets[kMaxTargets];
  int target_count = 0;
  const char* name = "timing-clock";
  for (int i = 1; i + 1 < argc; i += 2) {
    if (strcmp(argv[i], "--to") == 0 && target_count < kMaxTargets)
      targets[target_count++] = argv[i + 1];
    else if (strcmp(argv[i], "--bpm") == 0)
      bpm = atof(argv[i + 1]);
    else if (strcmp(argv[i], "--name") == 0)
      name = argv[i + 1];
    else {
      fprintf(stderr, "timing-clock-sender: unknown option %s\n", argv[i]);
      return 2;
    }
  }
  if (bpm < 1 || bpm > 1000) {
    fprintf(stderr, "timing-clock-sender: --bpm must lie between 1 and 1000\n");
    return 2;
  }
  struct sigaction end = {0};
  end.sa_handler = OnEnd;
  sigaction(SIGINT, &end, NULL);
  sigaction(SIGTERM, &end, NULL);
  struct sigaction transport = {0};
  transport.sa_handler = OnTransport;
  sigaction(SIGUSR1, &transport, NULL);
  sigaction(SIGUSR2, &transport, NULL);

  ring = jack_ringbuffer_create(4096);
  jack_status_t status;
  jack_client_t* client = jack_client_open(name, JackNoStartServer, &status);
  if (!client) {
    fprintf(stderr, "timing-clock-sender: no JACK server (status 0x%x)\n", (unsigned)status);
    return 2;
  }
  out = jack_port_register(client, "out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
  jack_set_process_callback(client, Process, NULL);
  if (jack_activate(client) != 0) {
    fprintf(stderr, "timing-clock-sender: cannot activate\n");
    return 2;
  }
  for (int i = 0; i < target_count; ++i) {
    if (jack_connect(client, jack_port_name(out), targets[i]) != 0) {
      fprintf(stderr, "timing-clock-sender: cannot connect to %s\n", targets[i]);
      return 2;
    }
  }
  printf("ready\n");
  fflush(stdout);
  pthread_t sender;
  pthread_create(&sender, NULL, Send, NULL);
  while (!ending) pause();
  pthread_join(sender, NULL);
  usleep(100000); /* the last messages reach their peers */
  jack_client_close(client);
  printf("sent=%ld sent_running=%ld\n", sent, sent_running);
  return 0;
}
