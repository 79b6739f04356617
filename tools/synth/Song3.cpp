// song3: the start-screen theme, G major at 100 BPM, a seamless loop. Eight bars set the scene (harp,
// keys, bass, a light beat), then the tune in two periods over a bell and electric piano.
#include "Composer.h"
#include "Patches.h"
#include "Songs.h"

namespace synth {

// Three eight-bar spans make 24 bars: 96 beats, 57.6 seconds at 100 BPM. There is no closing
// section with a held chord, since the music has to run from the last bar straight into the first.
Score ComposeSong3() {
  Score score;
  score.sampleRate = kMusicSampleRate;
  score.bpm = 100.0;
  score.seed = SeedFromName("song3");
  score.loop = true;
  score.delayBeats = 0.75;
  score.delayFeedback = 0.35f;
  score.reverbRoom = 0.78f;

  const Key key{55, Mode::Major};
  // Every progression ends on V, so the loop's last bar leads back into its first.
  const Progression home = {0, 2, 3, 4, 0, 2, 3, 4};     // I iii IV V
  const Progression away = {5, 3, 0, 4, 5, 3, 1, 4};     // vi IV I V vi IV ii V
  MelodyStyle style;
  // Each string is one four-beat bar of sixteen steps, the same length as the cadence.
  style.rhythms = {"x-x-x---x-x-x---", "x---x-x-x-------", "x-x-x-x-x---x---", "..x-x-x-x-----x-"};
  style.cadence = "x-x-x-----------";
  style.low = 0;
  style.high = 9;
  MelodyWriter writer(key, style, score.seed);
  const std::vector<MelodyNote> homeTune = writer.Period(home);
  const std::vector<MelodyNote> awayTune = writer.Period(away);

  Track& lead = score.Add("lead", patches::PulseLead(), 0.3f);
  lead.delaySend = 0.3f;
  lead.reverbSend = 0.35f;
  Track& bell = score.Add("bell", patches::Bell(), 0.18f);
  bell.reverbSend = 0.5f;
  bell.delaySend = 0.3f;
  Track& keys = score.Add("keys", patches::ElectricPiano(), 0.2f);
  keys.reverbSend = 0.3f;
  Track& harp = score.Add("harp", patches::Harp(0.55f, 2.0f), 0.26f);
  harp.reverbSend = 0.4f;
  harp.delaySend = 0.2f;
  Track& pad = score.Add("pad", patches::SoftPad(), 0.16f);
  pad.reverbSend = 0.5f;
  pad.duck = 0.35f;
  Track& bass = score.Add("bass", patches::SubBass(), 0.55f);
  bass.duck = 0.2f;
  Track& kick = score.Add("kick", patches::Kit(Drum::Kick), 0.7f);
  Track& snare = score.Add("snare", patches::Kit(Drum::Snare), 0.35f);
  snare.reverbSend = 0.3f;
  Track& hat = score.Add("hat", patches::Kit(Drum::ClosedHat), 0.14f);
  Track& shaker = score.Add("shaker", patches::Kit(Drum::Shaker), 0.15f);

  const char* kArp = "0.1.2.3.4.3.2.1.";
  const char* kKeys = "x-----x-----x---";
  const char* kBass = "R-----R-R-----F-";

  Timeline time;
  const Span scene = time.Next(8);
  // The scene has the same chords and the same harp, keys and bass patterns as the next section,
  // so the tune later enters over an accompaniment already heard.
  AddArpeggio(harp, key, home, scene, 71, kArp, 0.6f, 4.0);
  AddChords(keys, key, home, scene, 64, 4, 0.7f, kKeys);
  AddChords(pad, key, home, scene, 67, 3, 0.7f);
  AddBass(bass, key, home, scene, 43, kBass, 0.8f);
  AddDrums(kick, "X.......X.......", scene);
  AddDrums(shaker, "x.o.x.o.x.o.x.o.", scene);
  // Two pickup hits in the last bar only: that bar starts at beat 28, and steps 12 and 14 land on
  // beats 31 and 31.5, just before the tune at 32.
  AddDrums(snare, "............x.x.", LastBars(scene, 1));

  const Span homeSpan = time.Next(8);
  AddMelody(lead, key, homeTune, homeSpan.startBeat, 0.9f, 0.9f, 12);
  // Raised 24 semitones against the lead's 12, so the bell shadows it an octave above: degree 0
  // gives 67 on the lead and 79 here.
  AddMelody(bell, key, homeTune, homeSpan.startBeat, 0.6f, 0.9f, 24);
  AddArpeggio(harp, key, home, homeSpan, 71, kArp, 0.45f, 4.0);
  AddChords(keys, key, home, homeSpan, 64, 4, 0.6f, kKeys);
  AddChords(pad, key, home, homeSpan, 67, 3, 0.7f);
  AddBass(bass, key, home, homeSpan, 43, kBass, 0.9f);
  AddDrums(kick, "X.......X.......", homeSpan);
  AddDrums(snare, "....X.......X...", homeSpan);
  // The hat replaces the shaker for this section; the two play together in the last one.
  AddDrums(hat, "x.x.x.x.x.x.x.x.", homeSpan);

  const Span awaySpan = time.Next(8);
  AddMelody(lead, key, awayTune, awaySpan.startBeat, 1.0f, 0.9f, 12);
  AddMelody(bell, key, awayTune, awaySpan.startBeat, 0.7f, 0.9f, 24);
  AddArpeggio(harp, key, away, awaySpan, 71, kArp, 0.45f, 4.0);
  AddChords(keys, key, away, awaySpan, 64, 4, 0.6f, kKeys);
  AddChords(pad, key, away, awaySpan, 67, 3, 0.8f);
  AddBass(bass, key, away, awaySpan, 43, kBass, 1.0f);
  AddDrums(kick, "X.......X.......", awaySpan);
  AddDrums(snare, "....X.......X...", AllButLast(awaySpan, 1));
  // Steps 4 and 12 are hits in both patterns, so the plain backbeat stops before this bar to avoid
  // doubling them.
  AddDrums(snare, "....X.......XxXx", LastBars(awaySpan, 1));
  AddDrums(hat, "x.x.x.x.x.x.x.x.", awaySpan);
  AddDrums(shaker, "x.o.x.o.x.o.x.o.", awaySpan);

  // The total is a whole number of bars, so the loop point falls on a bar line; an added section
  // has to keep that true.
  score.lengthBeats = time.beat;
  return score;
}

}  // namespace synth
