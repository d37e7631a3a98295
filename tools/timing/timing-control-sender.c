/* A controller for measuring the controls played from a MIDI input (scripts/measure-controls): a
 * JACK client with one MIDI output port "out" that sends what it reads on standard input, a line
 * each, in the next process cycle:
 *   cc CHANNEL CONTROLLER VALUE     a control change (channel counted from 1)
 *   note CHANNEL KEY VELOCITY       a note on (velocity 0: a note off)
 *   wait MILLISECONDS               a pause before the next line
 *   connected                       waits until some port is connected to "out"
 * At the end of its input it lets the last messages go and ends, printing how many it sent.
 *
 * Usage: timing-control-sender [--name CLIENT]
 */
#define _GNU_SOURCE
#include <jack/jack.h>
#include <jack/midiport.h>
#include <jack/ringbuffer.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include "RingSender.h"

static void SleepMs(long ms) {
  struct timespec pause = {ms / 1000, (ms % 1000) * 1000000L};
  nanosleep(&pause, NULL);
}

int main(int argc, char** argv) {
  const char* name = "control-sender";
  for (int i = 1; i + 1 < argc; i += 2) {
    if (strcmp(argv[i], "--name") == 0) {
      name = argv[i + 1];
    } else {
      fprintf(stderr, "timing-control-sender: unknown option %s\n", argv[i]);
      return 2;
    }
  }
  jack_client_t* client = OpenRingSender("timing-control-sender", name);
  if (!client) return 2;
  if (jack_activate(client) != 0) {
    fprintf(stderr, "timing-control-sender: cannot activate\n");
    return 2;
  }
  long sent = 0;
  char line[256];
  while (fgets(line, sizeof line, stdin)) {
    char word[32];
    long a = 0, b = 0, c = 0;
    const int fields = sscanf(line, "%31s %ld %ld %ld", word, &a, &b, &c);
    if (fields < 1) continue;
    if (strcmp(word, "wait") == 0 && fields == 2) {
      SleepMs(a);
    } else if (strcmp(word, "connected") == 0) {
      while (jack_port_connected(out) == 0) SleepMs(10);
    } else if ((strcmp(word, "cc") == 0 || strcmp(word, "note") == 0) && fields == 4 && a >= 1 &&
               a <= 16) {
      const uint8_t status_byte = (uint8_t)((word[0] == 'c' ? 0xB0 : 0x90) | (a - 1));
      const uint8_t message[3] = {status_byte, (uint8_t)(b & 0x7F), (uint8_t)(c & 0x7F)};
      while (jack_ringbuffer_write_space(ring) < sizeof message) SleepMs(1);
      jack_ringbuffer_write(ring, (const char*)message, sizeof message);
      ++sent;
    } else {
      fprintf(stderr, "timing-control-sender: cannot read: %s", line);
    }
  }
  SleepMs(200); /* the last messages go out */
  jack_client_close(client);
  printf("sent=%ld\n", sent);
  return 0;
}
