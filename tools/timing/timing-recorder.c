/* A JACK MIDI recorder for measuring tick timing: two input ports, "tamble" and "reference", whose
 * every received message is stamped with CLOCK_MONOTONIC in the process callback (the stock
 * jack_midi_dump loses messages at 20 a second per port on a busy machine, and its frame clock
 * drifts on a virtual machine). The stamps go through a lock-free ring to the main thread, which
 * writes them to a log: one line per message, "<port> <nanoseconds> <hex bytes>".
 *
 * SIGUSR1 opens the measuring window, SIGUSR2 closes it; SIGINT or SIGTERM ends the program, which
 * then prints, for each port, the intervals between successive tick messages inside the window
 * (messages whose status byte is --tick-status, default 0xE0: a pitch bend on channel 1):
 *   <port> ticks=<n> median_ms= p1_ms= p99_ms= max_ms= drift_ms_per_min= lost=
 * Each tick is put on the grid of periods from the first one (the nearest period); "lost" is how
 * many places of the grid up to the last tick stayed empty (a negative number: more ticks than
 * places, a burst). "drift" is the least-squares slope of the arrival times over their places on
 * the grid, less the period, times the periods in a minute: how far the ticks run ahead of (less
 * than 0) or behind the period, per minute, using every tick rather than the first and the last
 * alone, so that the delivery's jitter at either end does not show as drift.
 *
 * Usage: timing-recorder [--period-ms 50] [--tick-status 0xE0] [--log FILE] [--name CLIENT]
 */
#define _GNU_SOURCE
#include <errno.h>
#include <jack/jack.h>
#include <jack/midiport.h>
#include <jack/ringbuffer.h>
#include <signal.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

enum { kPorts = 2, kMaxMessages = 1 << 20 };
static const char* const kPortNames[kPorts] = {"tamble", "reference"};

struct Stamp {
  int64_t ns;
  uint8_t port;
  uint8_t size;
  uint8_t bytes[3];
};

static jack_port_t* ports[kPorts];
static jack_ringbuffer_t* ring;
static volatile sig_atomic_t ending = 0;
static volatile sig_atomic_t window_marks = 0; /* 1: open, 2: closed */
static int64_t window_open_ns = -1;
static int64_t window_close_ns = -1;

static int64_t NowNs(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (int64_t)t.tv_sec * 1000000000 + t.tv_nsec;
}

static int Process(jack_nframes_t frames, void* arg) {
  (void)arg;
  const int64_t now = NowNs();
  for (int p = 0; p < kPorts; ++p) {
    void* buffer = jack_port_get_buffer(ports[p], frames);
    const uint32_t count = jack_midi_get_event_count(buffer);
    for (uint32_t i = 0; i < count; ++i) {
      jack_midi_event_t event;
      if (jack_midi_event_get(&event, buffer, i) != 0) continue;
      struct Stamp stamp = {now, (uint8_t)p, (uint8_t)(event.size < 3 ? event.size : 3), {0, 0, 0}};
      memcpy(stamp.bytes, event.buffer, stamp.size);
      if (jack_ringbuffer_write_space(ring) >= sizeof stamp) {
        jack_ringbuffer_write(ring, (const char*)&stamp, sizeof stamp);
      }
    }
  }
  return 0;
}

static void OnEnd(int signal) {
  (void)signal;
  ending = 1;
}
static void OnMark(int signal) { window_marks = signal == SIGUSR1 ? 1 : 2; }

static int CompareDoubles(const void* a, const void* b) {
  const double x = *(const double*)a, y = *(const double*)b;
  return x < y ? -1 : x > y;
}

/* The value below which a share `q` of the sorted values lie (nearest rank). */
static double Quantile(const double* sorted, size_t n, double q) {
  size_t rank = (size_t)(q * (double)n + 0.999999);
  if (rank < 1) rank = 1;
  if (rank > n) rank = n;
  return sorted[rank - 1];
}

static void PrintStats(const char* port, const int64_t* ticks, size_t n, double period_ms) {
  if (n < 2) {
    printf("%s ticks=%zu (too few to measure)\n", port, n);
    return;
  }
  double* gaps = malloc((n - 1) * sizeof *gaps);
  for (size_t i = 1; i < n; ++i) gaps[i - 1] = (double)(ticks[i] - ticks[i - 1]) / 1e6;
  /* Places on the grid, and the least-squares line through (place, time). */
  double sum_k = 0, sum_t = 0, sum_kk = 0, sum_kt = 0;
  long last_place = 0;
  for (size_t i = 0; i < n; ++i) {
    const double t = (double)(ticks[i] - ticks[0]) / 1e6;
    const long k = (long)(t / period_ms + 0.5);
    sum_k += (double)k;
    sum_t += t;
    sum_kk += (double)k * (double)k;
    sum_kt += (double)k * t;
    last_place = k;
  }
  const double count = (double)n;
  const double slope = (count * sum_kt - sum_k * sum_t) / (count * sum_kk - sum_k * sum_k);
  const double drift_ms_per_min = (slope - period_ms) * (60000.0 / period_ms);
  const long lost = last_place + 1 - (long)n;
  qsort(gaps, n - 1, sizeof *gaps, CompareDoubles);
  printf(
      "%s ticks=%zu median_ms=%.2f p1_ms=%.2f p99_ms=%.2f max_ms=%.2f drift_ms_per_min=%.2f "
      "lost=%ld\n",
      port, n, Quantile(gaps, n - 1, 0.5), Quantile(gaps, n - 1, 0.01), Quantile(gaps, n - 1, 0.99),
      gaps[n - 2], drift_ms_per_min, lost);
  free(gaps);
}

int main(int argc, char** argv) {
  double period_ms = 50;
  int tick_status = 0xE0;
  const char* log_path = NULL;
  const char* name = "timing-recorder";
  for (int i = 1; i + 1 < argc; i += 2) {
    if (strcmp(argv[i], "--period-ms") == 0)
      period_ms = atof(argv[i + 1]);
    else if (strcmp(argv[i], "--tick-status") == 0)
      tick_status = (int)strtol(argv[i + 1], NULL, 0);
    else if (strcmp(argv[i], "--log") == 0)
      log_path = argv[i + 1];
    else if (strcmp(argv[i], "--name") == 0)
      name = argv[i + 1];
    else {
      fprintf(stderr, "timing-recorder: unknown option %s\n", argv[i]);
      return 2;
    }
  }
  FILE* log = log_path ? fopen(log_path, "w") : NULL;
  if (log_path && !log) {
    fprintf(stderr, "timing-recorder: cannot write %s: %s\n", log_path, strerror(errno));
    return 2;
  }

  struct sigaction end = {0};
  end.sa_handler = OnEnd;
  sigaction(SIGINT, &end, NULL);
  sigaction(SIGTERM, &end, NULL);
  struct sigaction mark = {0};
  mark.sa_handler = OnMark;
  sigaction(SIGUSR1, &mark, NULL);
  sigaction(SIGUSR2, &mark, NULL);

  ring = jack_ringbuffer_create(sizeof(struct Stamp) * 65536);
  jack_status_t status;
  jack_client_t* client = jack_client_open(name, JackNoStartServer, &status);
  if (!client) {
    fprintf(stderr, "timing-recorder: no JACK server (status 0x%x)\n", (unsigned)status);
    return 2;
  }
  for (int p = 0; p < kPorts; ++p) {
    ports[p] =
        jack_port_register(client, kPortNames[p], JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
  }
  jack_set_process_callback(client, Process, NULL);
  if (jack_activate(client) != 0) {
    fprintf(stderr, "timing-recorder: cannot activate\n");
    return 2;
  }
  printf("ready\n");
  fflush(stdout);

  int64_t* ticks[kPorts];
  size_t counts[kPorts] = {0, 0};
  for (int p = 0; p < kPorts; ++p) ticks[p] = malloc(kMaxMessages * sizeof(int64_t));
  int window = 0; /* 0 before, 1 open, 2 closed */
  for (;;) {
    if (window_marks == 1 && window == 0) {
      window = 1;
      window_open_ns = NowNs();
    } else if (window_marks == 2 && window == 1) {
      window = 2;
      window_close_ns = NowNs();
    }
    struct Stamp stamp;
    int drained = 0;
    while (jack_ringbuffer_read_space(ring) >= sizeof stamp) {
      jack_ringbuffer_read(ring, (char*)&stamp, sizeof stamp);
      drained = 1;
      if (log) {
        fprintf(log, "%s %lld", kPortNames[stamp.port], (long long)stamp.ns);
        for (int b = 0; b < stamp.size; ++b) fprintf(log, " %02x", stamp.bytes[b]);
        fputc('\n', log);
      }
      const int inside = stamp.ns >= window_open_ns && window_open_ns >= 0 &&
                         (window_close_ns < 0 || stamp.ns <= window_close_ns);
      if (inside && stamp.size > 0 && stamp.bytes[0] == tick_status &&
          counts[stamp.port] < kMaxMessages) {
        ticks[stamp.port][counts[stamp.port]++] = stamp.ns;
      }
    }
    if (ending && !drained) break;
    usleep(20000);
  }
  jack_client_close(client);
  if (log) fclose(log);
  for (int p = 0; p < kPorts; ++p) PrintStats(kPortNames[p], ticks[p], counts[p], period_ms);
  return 0;
}
