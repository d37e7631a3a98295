/* The sending half shared by the bare senders: a JACK client with one MIDI output port "out" that
 * writes, at the start of each process cycle, every three-byte message the sender's own thread has
 * put into `ring` since the last cycle, all at frame 0, as RtMidi's JACK output does. */
#ifndef TAMBLE_TOOLS_RING_SENDER_H
#define TAMBLE_TOOLS_RING_SENDER_H

#include <jack/jack.h>
#include <jack/midiport.h>
#include <jack/ringbuffer.h>
#include <stdint.h>
#include <stdio.h>

static jack_port_t* out;
static jack_ringbuffer_t* ring;

static int RingSenderProcess(jack_nframes_t frames, void* arg) {
  (void)arg;
  void* buffer = jack_port_get_buffer(out, frames);
  jack_midi_clear_buffer(buffer);
  uint8_t message[3];
  while (jack_ringbuffer_read_space(ring) >= sizeof message) {
    jack_ringbuffer_read(ring, (char*)message, sizeof message);
    jack_midi_event_write(buffer, 0, message, sizeof message);
  }
  return 0;
}

/* Opens the client `name` on the running server with its ring and port, not yet active. On failure
 * it says why on stderr, in the name of `tool`, and returns NULL. */
static jack_client_t* OpenRingSender(const char* tool, const char* name) {
  ring = jack_ringbuffer_create(4096);
  jack_status_t status;
  jack_client_t* client = jack_client_open(name, JackNoStartServer, &status);
  if (!client) {
    fprintf(stderr, "%s: no JACK server (status 0x%x)\n", tool, (unsigned)status);
    return NULL;
  }
  out = jack_port_register(client, "out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
  if (!out) {
    fprintf(stderr, "%s: cannot register the output port\n", tool);
    jack_client_close(client);
    return NULL;
  }
  jack_set_process_callback(client, RingSenderProcess, NULL);
  return client;
}

#endif
