// song5: a dreamy waltz in B-flat Lydian, 3/4 at 138 BPM. Marimba and harp arpeggios, a breathy flute
// lead, glassy pads, a soft pulse of kick, rim and shaker.
#include "Composer.h"
#include "Patches.h"
#include "Songs.h"

namespace synth {
namespace {
// Turns the GlassPad instrument into a lead by overriding fields; those not listed still follow
// GlassPad. The second wave is a sine set 12 semitones up, blended in at 0.3 with the triangle.
Instrument Flute() {
  Instrument flute = patches::GlassPad();
  flute.patch.wave = Wave::Triangle;
  flute.patch.wave2 = Wave::Sine;
  flute.patch.mix2 = 0.3f;
  flute.patch.semitones2 = 12.0f;
  flute.patch.unison = 1;
  flute.patch.noise = 0.05f;
  flute.patch.cutoff = 2600.0f;
  flute.patch.keyTrack = 0.5f;
  flute.patch.amp = {0.06f, 0.2f, 0.8f, 0.2f};
  flute.patch.vibratoHz = 5.0f;
  flute.patch.vibratoCents = 12.0f;
  flute.patch.vibratoDelay = 0.2f;
  flute.patch.gain = 0.8f;
  return flute;
}
}  // namespace

// An eight-bar intro, three Section calls of sixteen bars, a four-bar outro and a two-bar ending
// make 62 bars of 3 beats: 186 beats, about 81 seconds at 138 BPM.
Score ComposeSong5() {
  Score score;
  score.sampleRate = kMusicSampleRate;
  score.bpm = 138.0;
  score.seed = SeedFromName("song5");
  // Half of a three-beat bar, about 0.65 seconds at this tempo.
  score.delayBeats = 1.5;
  score.delayFeedback = 0.35f;
  score.reverbRoom = 0.88f;
  score.reverbDamping = 0.35f;

  // The bar length has to agree with the rhythm and pattern strings below: 12 sixteenth steps are
  // 3 beats.
  constexpr double kBar = 3.0;
  const Key key{46, Mode::Lydian};
  // Two bars per chord; the major II is the Lydian colour.
  const Progression dream = {0, 0, 1, 1, 5, 5, 4, 4};    // I II vi V
  const Progression drift = {5, 5, 2, 2, 1, 1, 4, 4};    // vi iii II V
  MelodyStyle style;
  style.rhythms = {"x-----x---x-", "x---x---x---", "x-----x-----", "x-x-x-x---x-", "x-------x-x-"};
  style.cadence = "x---x-------";
  style.low = 0;
  style.high = 9;
  style.leapChance = 0.3f;
  MelodyWriter writer(key, style, score.seed);
  const std::vector<MelodyNote> dreamTune = writer.Period(dream);
  const std::vector<MelodyNote> driftTune = writer.Period(drift);

  Track& lead = score.Add("flute", Flute(), 0.36f);
  lead.delaySend = 0.25f;
  lead.reverbSend = 0.5f;
  Track& marimba = score.Add("marimba", patches::Marimba(), 0.3f);
  marimba.reverbSend = 0.35f;
  Track& harp = score.Add("harp", patches::Harp(0.5f, 3.0f), 0.24f);
  harp.reverbSend = 0.5f;
  harp.delaySend = 0.2f;
  Track& pad = score.Add("pad", patches::GlassPad(), 0.18f);
  pad.reverbSend = 0.6f;
  Track& strings = score.Add("strings", patches::StringPad(), 0.1f);
  strings.reverbSend = 0.6f;
  Track& bass = score.Add("bass", patches::SubBass(), 0.55f);
  Track& kick = score.Add("kick", patches::Kit(Drum::Kick), 0.6f);
  Track& rim = score.Add("rim", patches::Kit(Drum::Rim), 0.2f);
  rim.reverbSend = 0.3f;
  Track& shaker = score.Add("shaker", patches::Kit(Drum::Shaker), 0.18f);
  shaker.humanizeSeconds = 0.005f;

  const char* kMarimba = "0.1.2.1.2.1.";
  const char* kHarp = "0.2.4.5.4.2.";
  const char* kBass = "R-------F-..";
  const char* kKick = "X...........";
  const char* kRim = "....o...o...";
  const char* kShaker = "x.o.x.o.x.o.";

  Timeline time{kBar};
  const Span intro = time.Next(8);
  AddArpeggio(marimba, key, dream, intro, 70, kMarimba, 0.7f, 2.0);
  AddChords(pad, key, dream, intro, 65, 3, 0.8f);
  // Enters halfway through the intro, from beat 12 to beat 24.
  AddDrums(shaker, kShaker, LastBars(intro, 4));

  // Plays the same tune and chords twice, claiming eight bars each time, so one call lasts 16 bars
  // or 48 beats. The second half is louder and has strings in any case, so stringsOn changes only
  // the first half.
  auto Section = [&](const Progression& chords, const std::vector<MelodyNote>& tune, bool harpOn, bool stringsOn) {
    for (int half = 0; half < 2; ++half) {
      const Span span = time.Next(8);
      // Raised 24 semitones, so degree 0 of the key at 46 sounds at 70.
      AddMelody(lead, key, tune, span.startBeat, half == 0 ? 0.85f : 1.0f, 0.95f, 24);
      AddArpeggio(marimba, key, chords, span, 70, kMarimba, 0.55f, 2.0);
      if (harpOn) AddArpeggio(harp, key, chords, span, 74, kHarp, 0.5f, 6.0);
      AddChords(pad, key, chords, span, 65, 3, 0.7f);
      if (stringsOn || half == 1) AddChords(strings, key, chords, span, 70, 3, 0.6f);
      AddBass(bass, key, chords, span, 34, kBass, 0.9f);
      AddDrums(kick, kKick, span);
      AddDrums(rim, kRim, span);
      AddDrums(shaker, kShaker, span);
    }
  };
  // The arrangement grows from call to call: the harp joins in the second, and the third has
  // strings from its start.
  Section(dream, dreamTune, false, false);
  Section(drift, driftTune, true, false);
  Section(dream, dreamTune, true, true);

  const Span outro = time.Next(4);
  // Four bars reach only the entries 0, 0, 1, 1, so the outro stops on II and the ending returns
  // to I.
  AddArpeggio(marimba, key, dream, outro, 70, kMarimba, 0.6f, 2.0);
  AddChords(pad, key, dream, outro, 65, 3, 0.7f);
  AddDrums(shaker, kShaker, outro);

  const Span ending = time.Next(2);
  // One bar of 6 beats spans the whole two-bar ending, so a single entry is enough.
  AddChords(pad, key, {0}, {ending.startBeat, 1, 6.0}, 65, 3, 0.8f);
  AddChords(strings, key, {0}, {ending.startBeat, 1, 6.0}, 70, 3, 0.7f);
  // The 24 steps are exactly the 6 beats of the span. The figures 0 to 6 fall on every second
  // step, so the last starts at step 12, beat 3, and is held to the end.
  AddArpeggio(harp, key, {0}, {ending.startBeat, 1, 6.0}, 74, "0.1.2.3.4.5.6-----------", 0.6f, 12.0);
  bass.notes.push_back({ending.startBeat, 6.0, 34.0, 0.9f});

  score.lengthBeats = time.beat;
  score.tailSeconds = 4.5;
  return score;
}

}  // namespace synth
