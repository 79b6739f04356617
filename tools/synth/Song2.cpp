// song2: a driving, game-console flavoured tune in E Mixolydian at 136 BPM. A narrow-pulse lead with a
// harmony in thirds, fast triangle arpeggios, an octave-bouncing bass and busy sixteenth hats.
#include "Composer.h"
#include "Patches.h"
#include "Songs.h"

namespace synth {
namespace {
// Starts from the ChipLead instrument and overrides a few fields, so anything not set here follows
// ChipLead when that changes.
Instrument TriangleArp() {
  Instrument arp = patches::ChipLead();
  arp.patch.wave = Wave::Triangle;
  arp.patch.cutoff = 0.0f;
  arp.patch.vibratoCents = 0.0f;
  arp.patch.amp = {0.002f, 0.12f, 0.3f, 0.05f};
  arp.patch.gain = 0.7f;
  return arp;
}

// Works on its own copy, so the caller's tune stays intact for the lead. Moving by scale degree
// keeps the line in the mode: degree 2 drops to 0, which is 4 semitones, while 3 drops to 1, which
// is 3. A note at the style's low of 0 becomes degree -2, so the key has to handle negative
// degrees.
std::vector<MelodyNote> Harmony(std::vector<MelodyNote> melody) {
  for (MelodyNote& note : melody) {
    note.degree -= 2;  // a diatonic third below
    note.velocity *= 0.8f;
  }
  return melody;
}
}  // namespace

// The running order is intro 4, Main 8, Main 8, Lift 8, break 4, Main 8, Lift 8 and ending 2: 50
// bars, 200 beats, about 88 seconds at 136 BPM.
Score ComposeSong2() {
  Score score;
  score.sampleRate = kMusicSampleRate;
  score.bpm = 136.0;
  score.seed = SeedFromName("song2");
  score.delayBeats = 0.5;
  score.delayFeedback = 0.25f;
  score.reverbRoom = 0.55f;
  score.reverbReturn = 0.7f;

  const Key key{52, Mode::Mixolydian};
  const Progression main = {0, 6, 3, 0, 0, 6, 3, 4};   // I bVII IV I I bVII IV v
  const Progression lift = {5, 3, 0, 6, 5, 3, 4, 4};   // vi IV I bVII vi IV v v
  MelodyStyle style;
  style.rhythms = {"x.x.x-x.x.x-x-x.", "x-x-x.x.x---x.x.", "x.xxx.x.x.x.x---", "x---x.x.x.x.x.x."};
  style.cadence = "x.x.x-----------";
  style.low = 0;
  style.high = 10;
  style.leapChance = 0.25f;
  MelodyWriter writer(key, style, score.seed);
  const std::vector<MelodyNote> mainTune = writer.Period(main);
  const std::vector<MelodyNote> liftTune = writer.Period(lift);

  Track& lead = score.Add("lead", patches::ChipLead(), 0.4f);
  lead.delaySend = 0.2f;
  lead.reverbSend = 0.2f;
  Track& second = score.Add("harmony", patches::ChipLead(), 0.22f);
  // A half-width pulse is a square wave, which sets the harmony apart from the lead though both
  // start from ChipLead.
  second.instrument.patch.pulseWidth = 0.5f;
  second.reverbSend = 0.2f;
  Track& arp = score.Add("arp", TriangleArp(), 0.3f);
  arp.delaySend = 0.15f;
  arp.duck = 0.25f;
  Track& pad = score.Add("pad", patches::SoftPad(), 0.12f);
  pad.reverbSend = 0.4f;
  pad.duck = 0.5f;
  Track& bass = score.Add("bass", patches::SawBass(), 0.4f);
  bass.instrument.patch.wave = Wave::Pulse;
  bass.duck = 0.3f;
  Track& kick = score.Add("kick", patches::Kit(Drum::Kick), 0.85f);
  Track& snare = score.Add("snare", patches::Kit(Drum::Snare), 0.5f);
  snare.reverbSend = 0.2f;
  Track& hat = score.Add("hat", patches::Kit(Drum::ClosedHat), 0.17f);
  Track& tom = score.Add("tom", patches::Kit(Drum::Tom), 0.5f);
  Track& crash = score.Add("crash", patches::Kit(Drum::Crash), 0.15f);

  const char* kArp = "0124210401242104";
  const char* kBass = "R.O.R.O.R.O.R.OA";
  const char* kKick = "X.....x.X.......X.....x.X...x...";
  const char* kSnare = "....X.......X...";
  const char* kHat = "xoxoXoxoxoxoXoxo";

  // A tom run down into a section.
  auto TomFill = [&](double beat) {
    // Four pitches, each struck twice. The eight sixteenths start 2 beats into the bar and the
    // last begins at 2 + 7 × 0.25 = 3.75, so the run ends on the next bar line. The beat passed in
    // must be the start of a four-beat bar.
    const double pitches[] = {52.0, 52.0, 47.0, 47.0, 43.0, 43.0, 40.0, 40.0};
    for (int i = 0; i < 8; ++i) tom.notes.push_back({beat + 2.0 + i * 0.25, 0.25, pitches[i], i % 2 == 0 ? 0.9f : 0.7f});
  };

  Timeline time;
  const Span intro = time.Next(4);
  AddArpeggio(arp, key, main, intro, 76, kArp, 0.6f);
  AddDrums(hat, kHat, intro);
  AddDrums(kick, "X...............", AllButLast(intro, 1));
  TomFill(LastBars(intro, 1).startBeat);

  // Each call takes the next eight bars from the shared timeline, so the order of the calls is the
  // order of the song.
  auto Main = [&](bool harmony) {
    const Span span = time.Next(8);
    crash.notes.push_back({span.startBeat, 1.0, 60.0, 0.9f});
    AddMelody(lead, key, mainTune, span.startBeat, 1.0f, 0.85f, 12);
    if (harmony) AddMelody(second, key, Harmony(mainTune), span.startBeat, 1.0f, 0.85f, 12);
    AddArpeggio(arp, key, main, span, 76, kArp, 0.45f);
    AddBass(bass, key, main, span, 40, kBass, 0.9f);
    AddDrums(kick, kKick, span);
    // The closing bar has its own pattern with the same hits on steps 4 and 12, so the usual one
    // must skip that bar or those hits would double.
    AddDrums(snare, kSnare, AllButLast(span, 1));
    AddDrums(snare, "....X.......XxXX", LastBars(span, 1));
    AddDrums(hat, kHat, span);
  };
  auto Lift = [&] {
    const Span span = time.Next(8);
    crash.notes.push_back({span.startBeat, 1.0, 60.0, 1.0f});
    AddMelody(lead, key, liftTune, span.startBeat, 1.0f, 0.85f, 12);
    AddMelody(second, key, Harmony(liftTune), span.startBeat, 1.0f, 0.85f, 12);
    AddChords(pad, key, lift, span, 64, 4, 0.8f);
    AddArpeggio(arp, key, lift, span, 79, kArp, 0.45f);
    AddBass(bass, key, lift, span, 40, kBass, 1.0f);
    AddDrums(kick, "X...X...X...X...", span);
    AddDrums(snare, kSnare, span);
    AddDrums(hat, kHat, span);
    // The toms are a separate track, so the run plays over the snare's last bar instead of
    // replacing it.
    TomFill(LastBars(span, 1).startBeat);
  };

  Main(false);
  Main(true);
  Lift();
  // Break: the arpeggio and bass alone, the kick coming back in.
  const Span breakSpan = time.Next(4);
  AddArpeggio(arp, key, main, breakSpan, 76, kArp, 0.6f);
  AddChords(pad, key, main, breakSpan, 64, 4, 0.9f);
  AddBass(bass, key, main, breakSpan, 40, "R-------R-------", 0.8f);
  // Stops a bar early and leaves the last bar to the snare roll.
  AddDrums(kick, "X.......X.......", AllButLast(breakSpan, 1));
  AddDrums(snare, "X.X.X.X.XXXXXXXX", LastBars(breakSpan, 1));
  Main(true);
  Lift();

  const Span ending = time.Next(2);
  crash.notes.push_back({ending.startBeat, 1.0, 60.0, 1.0f});
  kick.notes.push_back({ending.startBeat, 1.0, 60.0, 1.0f});
  // 52 + 12 + 12 = 76; the harmony ends below it on the fifth, 52 + 7 + 12 = 71.
  lead.notes.push_back({ending.startBeat, 3.0, static_cast<double>(key.Pitch(7) + 12), 0.8f});
  second.notes.push_back({ending.startBeat, 3.0, static_cast<double>(key.Pitch(4) + 12), 0.8f});
  // Six of the ending's eight beats, twice as long as the lead and bass notes.
  AddChords(pad, key, {0}, {ending.startBeat, 1, 6.0}, 64, 4, 0.8f);
  bass.notes.push_back({ending.startBeat, 3.0, 40.0, 1.0f});

  score.lengthBeats = time.beat;
  score.tailSeconds = 3.0;
  return score;
}

}  // namespace synth
