/* The bare reference for measuring tick timing: a JACK client that sends one pitch bend every
 * period from a thread of its own sleeping with clock_nanosleep on absolute CLOCK_MONOTONIC times,
 * handed to the process cycle through a lock-free ring, as RtMidi's JACK output hands on Tamble's
 * messages. With --burst N each period's pitch bend comes after N other messages, as a busy
 * model's notes come before its tick's pitch bend: note ons and their note offs in turn, on keys
 * that move on each time. With --work-ms M it first keeps both processors busy for M ms each period
 * (its sending thread and one more, at the lowest real-time priority where it may have it), as a
 * model's step does before its tick's messages: to tell what the computing costs at the peer from
 * what the program's own sending path does. It connects its output to the given port, and on
 * SIGINT or SIGTERM prints how many periods it sent.
 *
 * Usage: timing-sender --to CLIENT:PORT [--period-ms 50] [--burst 0] [--work-ms 0] [--name CLIENT]
 */
#define _GNU_SOURCE
#include <errno.h>
#include <jack/jack.h>
#include <jack/midiport.h>
#include <jack/ringbuffer.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include "RingSender.h"

static volatile sig_atomic_t ending = 0;
static long period_ns = 50000000;
static long sent = 0;
static int burst = 0;
static long work_ns = 0;
static pthread_barrier_t work_starts;
static volatile int helper_ends = 0; /* set before the last meeting at work_starts */

/* Spins until `due` plus the work's length on CLOCK_MONOTONIC. */
static void Work(const struct timespec* due) {
  const long long until = due->tv_sec * 1000000000LL + due->tv_nsec + work_ns;
  struct timespec now;
  do {
    clock_gettime(CLOCK_MONOTONIC, &now);
  } while (now.tv_sec * 1000000000LL + now.tv_nsec < until);
}

static void LowestRealTime(void) {
  struct sched_param param = {.sched_priority = sched_get_priority_min(SCHED_FIFO)};
  pthread_setschedparam(pthread_self(), SCHED_FIFO, &param); /* ordinary scheduling otherwise */
}

/* The second processor's share of the work: it starts with the sending thread's, each period. */
static struct timespec work_due;
static void* Helper(void* arg) {
  (void)arg;
  LowestRealTime();
  for (;;) {
    pthread_barrier_wait(&work_starts);
    if (helper_ends) return NULL;
    Work(&work_due);
  }
}

static void OnEnd(int signal) {
  (void)signal;
  ending = 1;
}

static void* Send(void* arg) {
  (void)arg;
  struct timespec due;
  clock_gettime(CLOCK_MONOTONIC, &due);
  uint8_t value = 0;
  if (work_ns > 0) LowestRealTime();
  while (!ending) {
    due.tv_nsec += period_ns;
    while (due.tv_nsec >= 1000000000) {
      due.tv_nsec -= 1000000000;
      ++due.tv_sec;
    }
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &due, NULL) == EINTR) {
    }
    if (work_ns > 0) {
      work_due = due;
      pthread_barrier_wait(&work_starts);
      Work(&due);
    }
    /* The whole period's messages or none, so that a full ring never leaves half a note. */
    if (jack_ringbuffer_write_space(ring) < 3 * (size_t)(burst + 1)) continue;
    for (int m = 0; m < burst; ++m) {
      const uint8_t key = (uint8_t)(36 + (m / 2 + sent) % 60);
      const uint8_t note[3] = {0x92, key, (uint8_t)(m % 2 ? 0 : 80)};
      jack_ringbuffer_write(ring, (const char*)note, sizeof note);
    }
    const uint8_t message[3] = {0xE0, 0, (uint8_t)(value++ & 0x7F)};
    jack_ringbuffer_write(ring, (const char*)message, sizeof message);
    ++sent;
  }
  return NULL;
}

int main(int argc, char** argv) {
  const char* to = NULL;
  const char* name = "timing-reference";
  for (int i = 1; i + 1 < argc; i += 2) {
    if (strcmp(argv[i], "--to") == 0)
      to = argv[i + 1];
    else if (strcmp(argv[i], "--period-ms") == 0)
      period_ns = (long)(atof(argv[i + 1]) * 1e6);
    else if (strcmp(argv[i], "--name") == 0)
      name = argv[i + 1];
    else if (strcmp(argv[i], "--burst") == 0)
      burst = atoi(argv[i + 1]);
    else if (strcmp(argv[i], "--work-ms") == 0)
      work_ns = (long)(atof(argv[i + 1]) * 1e6);
    else {
      fprintf(stderr, "timing-sender: unknown option %s\n", argv[i]);
      return 2;
    }
  }
  if (!to) {
    fprintf(stderr, "timing-sender: --to CLIENT:PORT is needed\n");
    return 2;
  }
  struct sigaction end = {0};
  end.sa_handler = OnEnd;
  sigaction(SIGINT, &end, NULL);
  sigaction(SIGTERM, &end, NULL);

  jack_client_t* client = OpenRingSender("timing-sender", name);
  if (!client) return 2;
  if (jack_activate(client) != 0 || jack_connect(client, jack_port_name(out), to) != 0) {
    fprintf(stderr, "timing-sender: cannot activate or connect to %s\n", to);
    return 2;
  }
  pthread_t sender, helper;
  if (work_ns > 0) {
    pthread_barrier_init(&work_starts, NULL, 2);
    pthread_create(&helper, NULL, Helper, NULL);
  }
  pthread_create(&sender, NULL, Send, NULL);
  while (!ending) pause();
  pthread_join(sender, NULL);
  if (work_ns > 0) {
    helper_ends = 1;
    pthread_barrier_wait(&work_starts); /* the helper sees the end */
    pthread_join(helper, NULL);
  }
  usleep(100000); /* the last messages reach the recorder */
  jack_client_close(client);
  printf("sent=%ld\n", sent);
  return 0;
}
