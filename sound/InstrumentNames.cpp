/*
 * Defines the constant table that turns a program change value into display text by plain array
 * indexing, with no lookup code and no range check, so an index must already lie within 0..127.
 * Including the header matters here: its extern declaration gives the const array external
 * linkage, which it would otherwise lack, and other files could not link to it.
 */
#include "sound/InstrumentNames.h"

namespace tamble {

// Position alone ties a name to its program, so inserting, removing or swapping an entry renames
// others. With four names to a row, row r and column c, both from 0, hold program 4 * r + c:
// "Violin" opens row 10 and is 40, and "Gunshot" ends row 31 as 127. One name too many does not
// compile, but one too few does and leaves a null pointer at the end. The strings are literals,
// valid for the whole run and never to be freed.
const char* const InstrumentNames[kInstrumentCount] = {
    "Grand Pf",       "Bright Pf",      "E.Grand Pf",     "Honky-tonk",
    "E.Pf1",          "E.Pf2",          "Harpsichord",    "Clavi",
    "Celesta",        "Glocken",        "Music Box",      "Vibraphone",
    "Marimba",        "Xylophone",      "Tubular Bel",    "Dulcimer",
    "Draw. Organ",    "Perc. Organ",    "Rock Organ",     "Church Organ",
    "Reed Organ",     "Accordion",      "Harmonica",      "Tango Accordion",
    "Nylon Gtr",      "Steel Gtr",      "E.Gtr (Jazz)",   "E.Gtr (Clean)",
    "E.Gtr (Muted)",  "Overdriven Gtr", "Dist. Gtr",      "Gtr Harmo.",
    "Aco. Bass",      "E.Bass(Fingar)", "E.Bass(Pick)",   "Fretless Bass",
    "Slap Bass1",     "Slap Bass2",     "Syn. Bass1",     "Syn. Bass2",
    "Violin",         "Viola",          "Cello",          "Contrabass",
    "Trem. Strings",  "Pizz. Strings",  "Harp",           "Timpani",
    "String1",        "String2",        "Syn. Strings1",  "Syn. Strings2",
    "Choir Aahs",     "Voice Oohs",     "Syn. Voice",     "Orchestra Hit",
    "Trumpet",        "Trombone",       "Tuba",           "Muted Trumpet",
    "French Horn",    "Brass Section",  "Syn. Brass1",    "Syn. Brass2",
    "Soprano Sax",    "Alto Sax",       "Tenor Sax",      "Baritone Sax",
    "Oboe",           "English Horn",   "Bassoon",        "Clarinet",
    "Piccolo",        "Flute",          "Recorder",       "Pan Flute",
    "Blown Bottle",   "Shakuhach",      "Whistle",        "Ocarina",
    "Lead1 square",   "Lead2 Sawtooth", "Lead3 Calliope", "Lead4 Chiff",
    "Lead5 Charang",  "Lead6 Voice",    "Lead7 Fifths",   "Lead8 Bass+Ld",
    "Pad1 New age",   "Pad2 Warm",      "Pad3 PolySyn.",  "Pad4 Choir",
    "Pad5 Bowed",     "Pad6 Metallic",  "Pad7 Halo",      "Pad8 Sweep",
    "FX1 Rain",       "FX2 Soundtrack", "FX3 Crystal",    "FX4 Atmosphere",
    "FX5 Brightness", "FX6 Goblins",    "FX7 Echoes",     "FX8 Sci-Fi",
    "Sitar",          "Banjo",          "Shamisen",       "Koto",
    "Kalimba",        "Bag Pipe",       "Fiddle",         "Shanai",
    "Tinkle Bell",    "Agogo",          "Steel Drums",    "Woodblock",
    "Taiko Drum",     "Melodic Tom",    "Syn. Drum",      "Reverse Cymbal",
    "Fret Noise",     "Breath Noise",   "Seashore",       "Bird Tweet",
    "Telephone",      "Helicopter",     "Applause",       "Gunshot",
};

}  // namespace tamble
