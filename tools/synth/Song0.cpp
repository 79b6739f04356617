// song0: bright, bouncy pop in D major at 120 BPM. Plucked-string arpeggios, a soft square lead, a saw
// bass on eighths and a four-on-the-floor beat.
#include "Composer.h"
#include "Patches.h"
#include "Songs.h"

namespace synth {

// Fills in the settings, writes the tunes, adds the tracks, then lays notes on them section by
// section. Each time.Next claims the bars after the previous span, so the calls must stay in
// playing order. The spans add up to 4 + 2 × (8 + 8) + 4 + 2 = 42 bars, which is 168 beats or 84
// seconds at 120 BPM, before the tail.
Score ComposeSong0() {
  Score score;
  score.sampleRate = kMusicSampleRate;
  score.bpm = 120.0;
  score.seed = SeedFromName("song0");
  // Three quarters of a beat, 0.375 seconds at this tempo, so the first echo falls between beats.
  score.delayBeats = 0.75;
  score.delayFeedback = 0.3f;
  score.reverbRoom = 0.7f;
  score.reverbReturn = 0.8f;

  const Key key{62, Mode::Major};
  // One entry covers one bar, counted from 0 for the tonic. Eight entries fill an eight-bar span;
  // the four-bar spans reach only the first four.
  const Progression verse = {0, 4, 5, 3, 0, 4, 5, 3};   // I V vi IV
  const Progression chorus = {3, 4, 2, 5, 3, 4, 0, 0};  // IV V iii vi IV V I I
  MelodyStyle style;
  style.rhythms = {"x-x-x.x-x-x-x...", "x-x.x-x.x-x-x-x-", "x---x-x-x---x-x-", "..x-x-x-x-x-x---"};
  style.cadence = "x-x-x-------....";
  style.low = 2;
  style.high = 11;
  MelodyWriter writer(key, style, score.seed);
  const std::vector<MelodyNote> verseTune = writer.Period(verse);
  const std::vector<MelodyNote> chorusTune = writer.Period(chorus);

  // The references stay in use until the end of the function, so Add must leave earlier tracks in
  // place as more are added.
  Track& lead = score.Add("lead", patches::PulseLead(), 0.42f);
  lead.delaySend = 0.25f;
  lead.reverbSend = 0.3f;
  Track& bell = score.Add("bell", patches::Bell(), 0.16f);
  bell.reverbSend = 0.5f;
  bell.delaySend = 0.3f;
  Track& harp = score.Add("harp", patches::Harp(0.6f, 1.6f), 0.3f);
  harp.reverbSend = 0.35f;
  harp.delaySend = 0.15f;
  harp.duck = 0.3f;
  Track& pad = score.Add("pad", patches::SoftPad(), 0.2f);
  pad.reverbSend = 0.5f;
  pad.duck = 0.55f;
  Track& bass = score.Add("bass", patches::SawBass(), 0.5f);
  bass.duck = 0.35f;
  Track& kick = score.Add("kick", patches::Kit(Drum::Kick), 0.85f);
  Track& snare = score.Add("snare", patches::Kit(Drum::Snare), 0.45f);
  snare.reverbSend = 0.25f;
  Track& clap = score.Add("clap", patches::Kit(Drum::Clap), 0.3f);
  clap.reverbSend = 0.3f;
  Track& hat = score.Add("hat", patches::Kit(Drum::ClosedHat), 0.2f);
  hat.humanizeSeconds = 0.004f;
  Track& openHat = score.Add("openhat", patches::Kit(Drum::OpenHat), 0.13f);
  Track& crash = score.Add("crash", patches::Kit(Drum::Crash), 0.16f);
  crash.reverbSend = 0.3f;

  const char* kArp = "0120312031203120";
  const char* kBassVerse = "R-R-R-R-R-R-O-R-";
  const char* kBassChorus = "R-.RR-O-R-.RR-A-";
  const char* kFourFloor = "X...x...X...x...";
  const char* kBackbeat = "....X.......X...";
  const char* kFill = "....X...X.X.XxXX";
  const char* kEighths = "x.o.x.o.x.o.x.o.";
  const char* kOffbeatOpen = "..x...x...x...x.";

  Timeline time;
  const Span intro = time.Next(4);
  AddChords(pad, key, verse, intro, 66, 4, 0.8f);
  AddArpeggio(harp, key, verse, intro, 74, kArp, 0.7f, 3.0);
  AddDrums(hat, kEighths, AllButLast(intro, 2));
  AddDrums(hat, "x.x.x.x.xxxxxxxx", LastBars(intro, 2));
  AddDrums(snare, kFill, LastBars(intro, 1));

  for (int round = 0; round < 2; ++round) {
    const Span verseSpan = time.Next(8);
    crash.notes.push_back({verseSpan.startBeat, 1.0, 60.0, round == 0 ? 0.7f : 0.9f});
    // Takes a start beat, not a span, so nothing here trims a tune that outlasts its section.
    AddMelody(lead, key, verseTune, verseSpan.startBeat, 0.9f);
    AddChords(pad, key, verse, verseSpan, 66, 4, 0.7f);
    AddArpeggio(harp, key, verse, verseSpan, 74, kArp, 0.5f, 3.0);
    AddBass(bass, key, verse, verseSpan, 38, kBassVerse, 0.9f);
    AddDrums(kick, kFourFloor, verseSpan);
    // The fill already has hits on the backbeat's steps 4 and 12, so the backbeat stops a bar
    // early to keep the snare from striking twice.
    AddDrums(snare, kBackbeat, AllButLast(verseSpan, 1));
    AddDrums(snare, kFill, LastBars(verseSpan, 1));
    AddDrums(hat, kEighths, verseSpan);

    const Span chorusSpan = time.Next(8);
    crash.notes.push_back({chorusSpan.startBeat, 1.0, 60.0, 1.0f});
    AddMelody(lead, key, chorusTune, chorusSpan.startBeat, 1.0f);
    // Doubles the lead 12 semitones higher and softer.
    AddMelody(bell, key, chorusTune, chorusSpan.startBeat, 0.8f, 0.92f, 12);
    AddChords(pad, key, chorus, chorusSpan, 67, 4, 0.8f);
    AddArpeggio(harp, key, chorus, chorusSpan, 76, "0123012301230123", 0.55f, 3.0);
    AddBass(bass, key, chorus, chorusSpan, 38, kBassChorus, 1.0f);
    AddDrums(kick, kFourFloor, chorusSpan);
    AddDrums(snare, kBackbeat, chorusSpan);
    AddDrums(clap, kBackbeat, chorusSpan);
    AddDrums(hat, kEighths, chorusSpan);
    AddDrums(openHat, kOffbeatOpen, chorusSpan);

    // Only the first round adds these four bars, which moves the second verse from beat 80 to beat
    // 96.
    if (round == 0) {
      // Breakdown: the band drops out under the arpeggio and a bell echo of the verse.
      const Span breakdown = time.Next(4);
      AddChords(pad, key, verse, breakdown, 66, 4, 0.9f);
      AddArpeggio(harp, key, verse, breakdown, 74, kArp, 0.65f, 3.0);
      // Half is counted in notes, not bars, and rounds down: 21 notes would give 10.
      std::vector<MelodyNote> echo(verseTune.begin(), verseTune.begin() + static_cast<long>(verseTune.size() / 2));
      AddMelody(bell, key, echo, breakdown.startBeat, 0.9f);
      AddDrums(kick, "X...............", breakdown);
      AddDrums(hat, "....x.......x...", AllButLast(breakdown, 1));
      AddDrums(snare, "x.x.x.x.XxXxXXXX", LastBars(breakdown, 1));
    }
  }

  // Ending: the tonic chord rings out under a last crash.
  const Span ending = time.Next(2);
  crash.notes.push_back({ending.startBeat, 1.0, 60.0, 1.0f});
  kick.notes.push_back({ending.startBeat, 1.0, 60.0, 1.0f});
  // The hand-made span is a single bar of 8 beats, so the one chord sounds across both bars of the
  // ending rather than once per bar.
  AddChords(pad, key, {0}, {ending.startBeat, 1, 8.0}, 66, 4, 0.8f);
  AddArpeggio(harp, key, {0}, {ending.startBeat, 1, 4.0}, 74, "0123456-", 0.6f, 8.0);
  bass.notes.push_back({ending.startBeat, 6.0, 38.0, 0.9f});
  // Degree 7 is the tonic an octave up in a seven-note scale: 62 + 12 = 74.
  lead.notes.push_back({ending.startBeat, 6.0, static_cast<double>(key.Pitch(7)), 0.8f});

  // Read after the last Next, so it covers every span.
  score.lengthBeats = time.beat;
  score.tailSeconds = 3.5;
  return score;
}

}  // namespace synth
