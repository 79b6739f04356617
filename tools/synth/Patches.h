#pragma once
// The instrument presets the songs and effects share.
#include "Score.h"

namespace synth::patches {

Instrument SoftPad();      // slow detuned saws behind a low filter
Instrument StringPad();    // brighter ensemble with vibrato
Instrument GlassPad();     // sine and fifth, airy
Instrument SawBass();      // filter-swept saw with a sub
Instrument SubBass();      // round sine and triangle
Instrument FunkBass();     // snappy resonant saw
Instrument PulseLead();    // soft square lead with vibrato
Instrument ChipLead();     // narrow pulse, game-console style
Instrument SawLead();      // two detuned saws with a slide into each note
Instrument Bell();         // bright phase-modulated bell
Instrument ElectricPiano();
Instrument Marimba();
Instrument Organ();
Instrument Clav();         // percussive pulse for comping
Instrument Brass();        // fanfare section
Instrument Harp(float brightness = 0.55f, float ringSeconds = 2.5f);
Instrument Kit(Drum drum);

}  // namespace synth::patches
