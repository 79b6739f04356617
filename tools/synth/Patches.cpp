/*
 * Builds instruments as plain settings; no sound is made here. The melodic voices fill a Patch and
 * pass it through FromPatch, while Harp and Kit set their own kind and fields. Fields left out
 * keep the Patch defaults, which matter: a cutoff of 0 leaves the filter off, and an fmIndex of 0
 * keeps the ordinary first oscillator.
 */
#include "Patches.h"

namespace synth::patches {
namespace {
// The kind must match the field that is filled; Voice goes with patch here, as Pluck and Drum do
// with theirs below.
Instrument FromPatch(const Patch& patch) {
  Instrument instrument;
  instrument.kind = InstrumentKind::Voice;
  instrument.patch = patch;
  return instrument;
}
}  // namespace

// The cutoff follows the pitch only partly: an octave above 261.6 Hz it rises from 900 to about
// 1108 Hz.
Instrument SoftPad() {
  Patch p;
  p.wave = Wave::Saw;
  p.unison = 3;
  p.detuneCents = 18.0f;
  p.cutoff = 900.0f;
  p.keyTrack = 0.3f;
  p.resonance = 0.6f;
  p.amp = {0.7f, 0.8f, 0.85f, 1.2f};
  p.gain = 0.5f;
  return FromPatch(p);
}

Instrument StringPad() {
  Patch p;
  p.wave = Wave::Saw;
  p.unison = 4;
  p.detuneCents = 22.0f;
  p.cutoff = 2200.0f;
  p.keyTrack = 0.4f;
  p.amp = {0.35f, 0.5f, 0.9f, 0.9f};
  p.vibratoHz = 5.0f;
  p.vibratoCents = 8.0f;
  p.gain = 0.4f;
  return FromPatch(p);
}

// Sets no cutoff, so the two waves pass unfiltered; the second sounds an octave up.
Instrument GlassPad() {
  Patch p;
  p.wave = Wave::Sine;
  p.wave2 = Wave::Triangle;
  p.mix2 = 0.35f;
  p.semitones2 = 12.0f;
  p.unison = 2;
  p.detuneCents = 10.0f;
  p.amp = {0.9f, 1.0f, 0.8f, 1.5f};
  p.vibratoHz = 0.8f;
  p.vibratoCents = 6.0f;
  p.vibratoDelay = 0.0f;
  p.gain = 0.6f;
  return FromPatch(p);
}

// At 261.6 Hz a full filter envelope opens the cutoff from 220 to about 1334 Hz, 2.6 octaves
// higher, which gives the attack its bite.
Instrument SawBass() {
  Patch p;
  p.wave = Wave::Saw;
  p.sub = 0.6f;
  p.cutoff = 220.0f;
  p.keyTrack = 0.5f;
  p.resonance = 1.3f;
  p.filterEnvOctaves = 2.6f;
  p.filterDecay = 0.12f;
  p.amp = {0.004f, 0.25f, 0.75f, 0.07f};
  p.gain = 0.8f;
  return FromPatch(p);
}

Instrument SubBass() {
  Patch p;
  p.wave = Wave::Sine;
  p.wave2 = Wave::Triangle;
  p.mix2 = 0.35f;
  p.semitones2 = 12.0f;
  p.amp = {0.006f, 0.3f, 0.85f, 0.12f};
  p.gain = 0.9f;
  return FromPatch(p);
}

// A wider, shorter sweep than SawBass: 180 to about 1900 Hz at 261.6 Hz.
Instrument FunkBass() {
  Patch p;
  p.wave = Wave::Saw;
  p.wave2 = Wave::Pulse;
  p.mix2 = 0.4f;
  p.sub = 0.5f;
  p.cutoff = 180.0f;
  p.keyTrack = 0.6f;
  p.resonance = 2.2f;
  p.filterEnvOctaves = 3.4f;
  p.filterDecay = 0.07f;
  p.amp = {0.002f, 0.18f, 0.55f, 0.05f};
  p.gain = 0.75f;
  return FromPatch(p);
}

Instrument PulseLead() {
  Patch p;
  p.wave = Wave::Pulse;
  p.pulseWidth = 0.32f;
  p.wave2 = Wave::Saw;
  p.mix2 = 0.25f;
  // Seven cents sharp: at 440 Hz the two waves beat about 1.8 times a second.
  p.semitones2 = 0.07f;
  p.cutoff = 1500.0f;
  p.keyTrack = 0.8f;
  p.filterEnvOctaves = 1.2f;
  p.filterDecay = 0.15f;
  p.amp = {0.01f, 0.25f, 0.6f, 0.18f};
  p.vibratoHz = 5.5f;
  p.vibratoCents = 14.0f;
  p.vibratoDelay = 0.25f;
  p.gain = 0.55f;
  return FromPatch(p);
}

Instrument ChipLead() {
  Patch p;
  p.wave = Wave::Pulse;
  p.pulseWidth = 0.25f;
  p.cutoff = 4200.0f;
  p.keyTrack = 0.3f;
  p.amp = {0.003f, 0.15f, 0.7f, 0.06f};
  p.vibratoHz = 6.0f;
  p.vibratoCents = 18.0f;
  p.vibratoDelay = 0.18f;
  p.gain = 0.42f;
  return FromPatch(p);
}

Instrument SawLead() {
  Patch p;
  p.wave = Wave::Saw;
  p.unison = 2;
  p.detuneCents = 12.0f;
  p.cutoff = 1300.0f;
  p.keyTrack = 0.7f;
  p.resonance = 1.0f;
  p.filterEnvOctaves = 1.5f;
  p.filterDecay = 0.2f;
  p.amp = {0.012f, 0.3f, 0.7f, 0.2f};
  p.vibratoHz = 5.2f;
  p.vibratoCents = 16.0f;
  // Starts a semitone flat and slides up to the note.
  p.glideSemitones = -1.0f;
  p.glideTime = 0.03f;
  p.gain = 0.5f;
  return FromPatch(p);
}

// With fmIndex above 0 a sine carrier replaces the first oscillator, so wave is left unset. The
// ratio of 3.5 is not whole, which makes the overtones inharmonic.
Instrument Bell() {
  Patch p;
  p.fmRatio = 3.5f;
  p.fmIndex = 2.6f;
  p.fmDecay = 0.5f;
  p.fmSustain = 0.1f;
  p.wave2 = Wave::Sine;
  p.mix2 = 0.2f;
  p.semitones2 = 12.0f;
  p.amp = {0.002f, 1.6f, 0.0f, 0.6f};
  p.gain = 0.7f;
  return FromPatch(p);
}

Instrument ElectricPiano() {
  Patch p;
  p.fmRatio = 1.0f;
  p.fmIndex = 1.8f;
  p.fmDecay = 0.35f;
  p.fmSustain = 0.15f;
  p.wave2 = Wave::Sine;
  p.mix2 = 0.15f;
  p.semitones2 = 24.0f;
  p.amp = {0.003f, 1.4f, 0.25f, 0.35f};
  p.vibratoHz = 4.5f;
  p.vibratoCents = 4.0f;
  p.vibratoDelay = 0.0f;
  p.gain = 0.65f;
  return FromPatch(p);
}

Instrument Marimba() {
  Patch p;
  p.fmRatio = 4.0f;
  p.fmIndex = 1.4f;
  // With fmSustain at its default of 0 the modulation dies off fast, leaving nearly a pure sine
  // after the knock.
  p.fmDecay = 0.05f;
  p.amp = {0.002f, 0.6f, 0.0f, 0.25f};
  p.gain = 0.8f;
  return FromPatch(p);
}

Instrument Organ() {
  Patch p;
  p.wave = Wave::Sine;
  p.wave2 = Wave::Sine;
  p.mix2 = 0.55f;
  p.semitones2 = 19.0f;  // the drawbar a twelfth up
  p.sub = 0.7f;
  p.noise = 0.01f;
  p.amp = {0.01f, 0.1f, 0.9f, 0.06f};
  p.vibratoHz = 6.3f;
  p.vibratoCents = 9.0f;
  p.vibratoDelay = 0.0f;
  p.gain = 0.5f;
  return FromPatch(p);
}

Instrument Clav() {
  Patch p;
  p.wave = Wave::Pulse;
  p.pulseWidth = 0.2f;
  p.cutoff = 700.0f;
  p.keyTrack = 0.9f;
  p.resonance = 1.6f;
  p.filterEnvOctaves = 2.2f;
  p.filterDecay = 0.06f;
  p.amp = {0.002f, 0.25f, 0.15f, 0.05f};
  p.gain = 0.45f;
  return FromPatch(p);
}

Instrument Brass() {
  Patch p;
  p.wave = Wave::Saw;
  p.unison = 3;
  p.detuneCents = 10.0f;
  p.cutoff = 700.0f;
  p.keyTrack = 0.8f;
  p.resonance = 0.8f;
  p.filterEnvOctaves = 1.6f;
  p.filterDecay = 0.35f;
  p.amp = {0.03f, 0.4f, 0.75f, 0.25f};
  p.vibratoHz = 5.0f;
  p.vibratoCents = 10.0f;
  p.vibratoDelay = 0.3f;
  p.glideSemitones = -0.6f;
  p.glideTime = 0.04f;
  p.gain = 0.5f;
  return FromPatch(p);
}

// Leaves patch at its defaults, since the settings go into pluck.
Instrument Harp(float brightness, float ringSeconds) {
  Instrument instrument;
  instrument.kind = InstrumentKind::Pluck;
  instrument.pluck = {brightness, ringSeconds, 0.95f};
  return instrument;
}

Instrument Kit(Drum drum) {
  Instrument instrument;
  instrument.kind = InstrumentKind::Drum;
  instrument.drum = drum;
  return instrument;
}

}  // namespace synth::patches
