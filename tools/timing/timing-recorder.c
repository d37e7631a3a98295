/* A JACK MIDI recorder for measuring tick timing: two input ports, "tamble" and "reference", whose
 * every received message is stamped with CLOCK_MONOTONIC in the process callback (the stock
 * jack_midi_dump loses messages at 20 a second per port on a busy machine, and its frame clock
 * drifts on a virtual machine). The stamps go through a lock-free ring to the main thread, which
 * writes them to a log: one line per message, "<port> <nanoseconds> <hex bytes>".
 *
 * SIGUSR1 opens the measuring window, SIGUSR2 closes it; SIGINT or SIGTERM ends the program, which
 * then prints, for each port, the intervals between successive tick messages inside the window
 * (messages whose status byte is --tick-status, default 0xE0: a pitch bend on channel 1):
 *   <port> ticks=<n> median_ms= mean_ms= p1_ms= p99_ms= max_ms= drift_ms_per_min= lost=
 * Each tick is put on the grid of periods from the first one (the nearest period); "lost" is how
 * many places of the grid up to the last tick stayed empty (a negative number: more ticks than
 * places, a burst). "drift" is the least-squares slope of the arrival times over their places on
 * the grid, less the period, times the periods in a minute: how far the ticks run ahead of (less
 * than 0) or behind the period, per minute, using every tick rather than the first and the last
 * alone, so that the delivery's jitter at either end does not show as drift. Then, for each port
 * over the whole recording, the note ons (at a velocity above 0), the keys still sounding at the
 * end (a note on that no note off, note on at velocity 0 or all-notes-off followed) and the
 * messages the recorder itself could not keep (its ring was full):
 *   <port> notes=<n> hanging=<keys> recorder_dropped=<n>
 * and the server's cycles in which the recorder was not run (the log has a line for each such
 * place, "skipped <nanoseconds> <cycles>"):
 *   recorder skipped_cycles=<n>
 *
 * With --mode clock-out, the "tamble" port is Tamble sending MIDI clock (pulses F8, its ticks'
 * pitch bends E0) and the "reference" port a bare clock sender; --period-ms is then a pulse's period
 * (20.833 at 120 BPM). For each port it prints the pulses' intervals and drift as above, and for
 * Tamble besides: how many ticks had exactly three pulses before the next one, and how far each
 * tick's message lay from its nearest pulse:
 *   <port> pulses=<n> median_ms= mean_ms= p1_ms= p99_ms= max_ms= drift_ms_per_min= lost=
 *   tamble ticks=<n> three_pulses=<ticks with exactly three> tick_to_pulse_p99_ms= ..._max_ms=
 *
 * With --mode clock-in, the "reference" port is the bare clock sender (its pulses, Start and Stop)
 * that Tamble follows, and the "tamble" port Tamble's ticks. It prints how many pulses came between
 * Start and Stop and how many ticks Tamble made before Start, between Start and Stop (plus 50 ms)
 * and after, the ticks wanted (one on the first pulse after Start and every third one), and each
 * tick's delay after the pulse that stepped it:
 *   follow pulses=<n> ticks_wanted= ticks= ticks_before_start= ticks_after_stop= delay_p50_ms=
 *   delay_p99_ms= delay_max_ms=
 *
 * Usage: timing-recorder [--mode ticks|clock-out|clock-in] [--period-ms 50] [--tick-status 0xE0]
 *                        [--log FILE] [--name CLIENT]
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
/* Messages the process callback could not pass on because the ring was full, per port: counted so
 * that a loss of the recorder's own is never taken for a loss on the way to it. */
static volatile long dropped[kPorts];
/* Cycles in which the server did not run the process callback (it came late and the server went
 * on): whatever the senders wrote in those cycles never reached the recorder. */
static volatile long skipped_cycles;
static jack_client_t* client;
static jack_nframes_t next_cycle_frame;
static int cycles_seen;

static int64_t NowNs(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (int64_t)t.tv_sec * 1000000000 + t.tv_nsec;
}

static int Process(jack_nframes_t frames, void* arg) {
  (void)arg;
  const int64_t now = NowNs();
  const jack_nframes_t cycle_frame = jack_last_frame_time(client);
  /* The difference in 32 bits, as the frame clock wraps around. A late run may see the frame
   * time of the cycle the server has gone on to, and the next run the same one again (< 0). */
  const int32_t ahead = (int32_t)(cycle_frame - next_cycle_frame);
  if (cycles_seen && ahead >= (int32_t)frames) {
    const long missed = (long)ahead / (long)frames;
    skipped_cycles += missed;
    /* A line of its own in the log, "skipped <ns> <cycles>", to set beside lost ticks. */
    struct Stamp mark = {now, kPorts, 1, {(uint8_t)(missed > 255 ? 255 : missed), 0, 0}};
    if (jack_ringbuffer_write_space(ring) >= sizeof mark) {
      jack_ringbuffer_write(ring, (const char*)&mark, sizeof mark);
    }
  }
  next_cycle_frame = cycle_frame + frames;
  cycles_seen = 1;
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
      } else {
        ++dropped[p];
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

static void PrintStats(const char* port, const char* what, const int64_t* ticks, size_t n,
                       double period_ms) {
  if (n < 2) {
    printf("%s %s=%zu (too few to measure)\n", port, what, n);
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
  /* The mean interval: the delivery rounds each arrival to the server's period (1.33 ms at 64
   * frames), so the median lands on a multiple of it, and the mean shows the sender's period. */
  const double mean_ms = (double)(ticks[n - 1] - ticks[0]) / 1e6 / (double)(n - 1);
  printf(
      "%s %s=%zu median_ms=%.2f mean_ms=%.3f p1_ms=%.2f p99_ms=%.2f max_ms=%.2f "
      "drift_ms_per_min=%.2f lost=%ld\n",
      port, what, n, Quantile(gaps, n - 1, 0.5), mean_ms, Quantile(gaps, n - 1, 0.01),
      Quantile(gaps, n - 1, 0.99), gaps[n - 2], drift_ms_per_min, lost);
  free(gaps);
}

/* The keys of one port that a note on has started and no note off (or note on at velocity 0, or
 * all-notes-off or all-sound-off on its channel) has ended yet, over the whole recording. A key is
 * on or off, as a synthesizer holds it: a second note on for a sounding key needs no second note
 * off. */
struct Keys {
  uint8_t on[16][128];
  long started; /* note ons at a velocity above 0 */
};

static void FollowKeys(struct Keys* keys, const uint8_t* bytes, int size) {
  if (size < 3) return;
  const int kind = bytes[0] & 0xF0, channel = bytes[0] & 0x0F, key = bytes[1] & 0x7F;
  if (kind == 0x90 && bytes[2] > 0) {
    keys->on[channel][key] = 1;
    ++keys->started;
  } else if (kind == 0x80 || kind == 0x90) {
    keys->on[channel][key] = 0;
  } else if (kind == 0xB0 && (bytes[1] == 123 || bytes[1] == 120)) {
    memset(keys->on[channel], 0, sizeof keys->on[channel]);
  }
}

static long Hanging(const struct Keys* keys) {
  long n = 0;
  for (int c = 0; c < 16; ++c)
    for (int k = 0; k < 128; ++k) n += keys->on[c][k];
  return n;
}

/* The messages of one port inside the window: when, and their status byte. */
struct Heard {
  int64_t* ns;
  uint8_t* status;
  size_t n;
};

/* The stamps of `port` whose status is `status`, in a new array. */
static int64_t* OfStatus(const struct Heard* heard, uint8_t status, size_t* n) {
  int64_t* found = malloc((heard->n + 1) * sizeof *found);
  *n = 0;
  for (size_t i = 0; i < heard->n; ++i) {
    if (heard->status[i] == status) found[(*n)++] = heard->ns[i];
  }
  return found;
}

/* Tamble sending clock: its pulses and ticks, and the reference's pulses. */
static void PrintClockOut(const struct Heard* tamble, const struct Heard* reference,
                          double period_ms) {
  size_t pulses_n, ticks_n, reference_n;
  int64_t* pulses = OfStatus(tamble, 0xF8, &pulses_n);
  int64_t* ticks = OfStatus(tamble, 0xE0, &ticks_n);
  int64_t* reference_pulses = OfStatus(reference, 0xF8, &reference_n);
  PrintStats("tamble", "pulses", pulses, pulses_n, period_ms);
  PrintStats("reference", "pulses", reference_pulses, reference_n, period_ms);
  /* Pulses between successive ticks, in the order the port delivered them. */
  size_t three = 0, counted = 0;
  long since_tick = -1;
  for (size_t i = 0; i < tamble->n; ++i) {
    if (tamble->status[i] == 0xF8 && since_tick >= 0) ++since_tick;
    if (tamble->status[i] != 0xE0) continue;
    if (since_tick >= 0) {
      ++counted;
      if (since_tick == 3) ++three;
    }
    since_tick = 0;
  }
  /* Each tick's distance to the nearest pulse. */
  double* distance = malloc((ticks_n + 1) * sizeof *distance);
  size_t p = 0;
  for (size_t t = 0; t < ticks_n; ++t) {
    while (p + 1 < pulses_n && pulses[p + 1] <= ticks[t]) ++p;
    double best = 1e9;
    for (size_t q = p; q < pulses_n && q <= p + 1; ++q) {
      const double d = (double)llabs(ticks[t] - pulses[q]) / 1e6;
      if (d < best) best = d;
    }
    distance[t] = best;
  }
  qsort(distance, ticks_n, sizeof *distance, CompareDoubles);
  printf(
      "tamble ticks=%zu three_pulses=%zu/%zu tick_to_pulse_p99_ms=%.2f tick_to_pulse_max_ms=%.2f\n",
      ticks_n, three, counted, ticks_n ? Quantile(distance, ticks_n, 0.99) : 0.0,
      ticks_n ? distance[ticks_n - 1] : 0.0);
  free(distance);
  free(pulses);
  free(ticks);
  free(reference_pulses);
}

/* Tamble following the reference's clock. */
static void PrintClockIn(const struct Heard* tamble, const struct Heard* reference) {
  int64_t start = -1, stop = -1;
  size_t pulses_n = 0;
  int64_t* pulses = malloc((reference->n + 1) * sizeof *pulses);
  for (size_t i = 0; i < reference->n; ++i) {
    const uint8_t status = reference->status[i];
    if (status == 0xFA && start < 0) start = reference->ns[i];
    if (status == 0xFC && start >= 0 && stop < 0) stop = reference->ns[i];
    if (status == 0xF8 && start >= 0 && stop < 0) pulses[pulses_n++] = reference->ns[i];
  }
  if (start < 0 || stop < 0) {
    printf("follow (no Start and Stop within the window)\n");
    free(pulses);
    return;
  }
  size_t ticks_n;
  int64_t* ticks = OfStatus(tamble, 0xE0, &ticks_n);
  const int64_t grace = 50000000; /* what Tamble may still be sending as Stop arrives */
  size_t before = 0, during = 0, after = 0;
  double* delay = malloc((ticks_n + 1) * sizeof *delay);
  size_t delays = 0;
  for (size_t t = 0; t < ticks_n; ++t) {
    if (ticks[t] < start) {
      ++before;
    } else if (ticks[t] <= stop + grace) {
      /* Tick `during` is stepped by pulse 3 x during after Start. */
      const size_t pulse = 3 * during;
      if (pulse < pulses_n) delay[delays++] = (double)(ticks[t] - pulses[pulse]) / 1e6;
      ++during;
    } else {
      ++after;
    }
  }
  const size_t wanted = pulses_n == 0 ? 0 : (pulses_n - 1) / 3 + 1;
  qsort(delay, delays, sizeof *delay, CompareDoubles);
  printf(
      "follow pulses=%zu ticks_wanted=%zu ticks=%zu ticks_before_start=%zu ticks_after_stop=%zu "
      "delay_p50_ms=%.2f delay_p99_ms=%.2f delay_max_ms=%.2f\n",
      pulses_n, wanted, during, before, after, delays ? Quantile(delay, delays, 0.5) : 0.0,
      delays ? Quantile(delay, delays, 0.99) : 0.0, delays ? delay[delays - 1] : 0.0);
  free(delay);
  free(ticks);
  free(pulses);
}

int main(int argc, char** argv) {
  double period_ms = 50;
  int tick_status = 0xE0;
  const char* mode = "ticks";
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
    else if (strcmp(argv[i], "--mode") == 0)
      mode = argv[i + 1];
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
  client = jack_client_open(name, JackNoStartServer, &status);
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

  if (strcmp(mode, "ticks") != 0 && strcmp(mode, "clock-out") != 0 &&
      strcmp(mode, "clock-in") != 0) {
    fprintf(stderr, "timing-recorder: no mode %s\n", mode);
    return 2;
  }
  int64_t* ticks[kPorts];
  size_t counts[kPorts] = {0, 0};
  struct Heard heard[kPorts];
  for (int p = 0; p < kPorts; ++p) {
    ticks[p] = malloc(kMaxMessages * sizeof(int64_t));
    heard[p].ns = malloc(kMaxMessages * sizeof(int64_t));
    heard[p].status = malloc(kMaxMessages);
    heard[p].n = 0;
  }
  static struct Keys keys[kPorts];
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
      if (stamp.port == kPorts) {
        if (log) fprintf(log, "skipped %lld %d\n", (long long)stamp.ns, stamp.bytes[0]);
        continue;
      }
      if (log) {
        fprintf(log, "%s %lld", kPortNames[stamp.port], (long long)stamp.ns);
        for (int b = 0; b < stamp.size; ++b) fprintf(log, " %02x", stamp.bytes[b]);
        fputc('\n', log);
      }
      FollowKeys(&keys[stamp.port], stamp.bytes, stamp.size);
      const int inside = stamp.ns >= window_open_ns && window_open_ns >= 0 &&
                         (window_close_ns < 0 || stamp.ns <= window_close_ns);
      if (inside && stamp.size > 0 && stamp.bytes[0] == tick_status &&
          counts[stamp.port] < kMaxMessages) {
        ticks[stamp.port][counts[stamp.port]++] = stamp.ns;
      }
      struct Heard* h = &heard[stamp.port];
      if (inside && stamp.size > 0 && h->n < kMaxMessages) {
        h->ns[h->n] = stamp.ns;
        h->status[h->n] = stamp.bytes[0];
        ++h->n;
      }
    }
    if (ending && !drained) break;
    usleep(20000);
  }
  jack_client_close(client);
  if (log) fclose(log);
  if (strcmp(mode, "clock-out") == 0) {
    PrintClockOut(&heard[0], &heard[1], period_ms);
  } else if (strcmp(mode, "clock-in") == 0) {
    PrintClockIn(&heard[0], &heard[1]);
  } else {
    for (int p = 0; p < kPorts; ++p) {
      PrintStats(kPortNames[p], "ticks", ticks[p], counts[p], period_ms);
    }
    for (int p = 0; p < kPorts; ++p) {
      printf("%s notes=%ld hanging=%ld recorder_dropped=%ld\n", kPortNames[p], keys[p].started,
             Hanging(&keys[p]), dropped[p]);
    }
    printf("recorder skipped_cycles=%ld\n", skipped_cycles);
  }
  return 0;
}
