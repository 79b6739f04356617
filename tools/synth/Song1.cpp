// song1: a laid-back groove in A minor at 92 BPM. Electric-piano chords, a bell lead with echoes, a round
// sub bass, a half-time beat with shaker.
#include "Composer.h"
#include "Patches.h"
#include "Songs.h"

namespace synth {

// Two rounds of verse and bridge sit between a four-bar intro and a two-bar ending, with a
// four-bar interlude after the first round only. That is 42 bars or 168 beats, about 109.6 seconds
// at 92 BPM before the 4-second tail.
Score ComposeSong1() {
  Score score;
  score.sampleRate = kMusicSampleRate;
  score.bpm = 92.0;
  score.seed = SeedFromName("song1");
  score.delayBeats = 0.75;
  score.delayFeedback = 0.42f;
  score.reverbRoom = 0.8f;
  score.reverbDamping = 0.5f;

  const Key key{57, Mode::Minor};
  const Progression verse = {0, 5, 2, 6, 0, 5, 2, 6};   // i VI III VII
  // The last two bars stay on the v chord, so the section that follows, whether interlude or
  // ending, resolves to i.
  const Progression bridge = {3, 0, 5, 6, 3, 0, 4, 4};  // iv i VI VII iv i v v
  MelodyStyle style;
  style.rhythms = {"x--.x-x-x---....", "x-x-x---x-x-x---", "..x-x-x-x---x---", "x---x---x-x-x---"};
  style.cadence = "x-x-x-----------";
  style.low = 0;
  style.high = 9;
  style.leapChance = 0.3f;
  MelodyWriter writer(key, style, score.seed);
  const std::vector<MelodyNote> verseTune = writer.Period(verse);
  const std::vector<MelodyNote> bridgeTune = writer.Period(bridge);

  Track& lead = score.Add("lead", patches::Bell(), 0.36f);
  lead.delaySend = 0.4f;
  lead.reverbSend = 0.4f;
  Track& keys = score.Add("keys", patches::ElectricPiano(), 0.22f);
  keys.reverbSend = 0.3f;
  keys.humanizeSeconds = 0.006f;
  Track& pad = score.Add("pad", patches::GlassPad(), 0.16f);
  pad.reverbSend = 0.6f;
  Track& harp = score.Add("harp", patches::Harp(0.45f, 2.0f), 0.26f);
  harp.delaySend = 0.3f;
  harp.reverbSend = 0.4f;
  Track& bass = score.Add("bass", patches::SubBass(), 0.6f);
  bass.duck = 0.2f;
  Track& kick = score.Add("kick", patches::Kit(Drum::Kick), 0.8f);
  Track& clap = score.Add("clap", patches::Kit(Drum::Clap), 0.35f);
  clap.reverbSend = 0.45f;
  Track& rim = score.Add("rim", patches::Kit(Drum::Rim), 0.25f);
  rim.humanizeSeconds = 0.005f;
  Track& shaker = score.Add("shaker", patches::Kit(Drum::Shaker), 0.22f);
  shaker.humanizeSeconds = 0.004f;
  Track& hat = score.Add("hat", patches::Kit(Drum::ClosedHat), 0.12f);
  Track& crash = score.Add("crash", patches::Kit(Drum::Crash), 0.12f);
  crash.reverbSend = 0.4f;

  const char* kComp = "x-----x---x-----";
  const char* kBass = "R-------R-.R--A-";
  // Thirty-two steps, twice the length of the other patterns, so the kick repeats every two bars
  // and an eight-bar span holds four passes. Hits fall on steps 0 and 10 of the first bar and on
  // 0, 7 and 10 of the second.
  const char* kKick = "X.........x.....X......x..x.....";
  // The single hit on step 8, the third beat, is what makes the beat feel half-time; hits on steps
  // 4 and 12 would bring back a full-time backbeat.
  const char* kClap = "........X.......";
  const char* kRim = "....o.......o..o";
  const char* kShaker = "oxoxoxoxoxoxoxox";
  const char* kHat = "x.x.x.x.x.x.x.x.";

  Timeline time;
  const Span intro = time.Next(4);
  AddChords(keys, key, verse, intro, 64, 4, 0.8f, kComp);
  AddChords(pad, key, verse, intro, 69, 3, 0.8f);
  AddDrums(shaker, kShaker, intro);

  for (int round = 0; round < 2; ++round) {
    const Span verseSpan = time.Next(8);
    if (round == 1) crash.notes.push_back({verseSpan.startBeat, 1.0, 60.0, 0.8f});
    // The tunes are written around key note 57 and raised 12 semitones here, so degree 0 sounds at
    // 69, well clear of the bass at 33.
    AddMelody(lead, key, verseTune, verseSpan.startBeat, 0.9f, 0.9f, 12);
    AddChords(keys, key, verse, verseSpan, 64, 4, 0.7f, kComp);
    AddChords(pad, key, verse, verseSpan, 69, 3, 0.6f);
    AddBass(bass, key, verse, verseSpan, 33, kBass, 0.9f);
    AddDrums(kick, kKick, verseSpan);
    AddDrums(clap, kClap, verseSpan);
    AddDrums(rim, kRim, verseSpan);
    AddDrums(shaker, kShaker, verseSpan);
    // The harp sits out the first verse, which makes the repeat fuller. Its pattern is spelled out
    // again in the bridge and the interlude, so a change has to be made in all three places.
    if (round == 1) AddArpeggio(harp, key, verse, verseSpan, 76, "0.1.2.3.2.1.2.1.", 0.5f, 4.0);

    const Span bridgeSpan = time.Next(8);
    crash.notes.push_back({bridgeSpan.startBeat, 1.0, 60.0, 0.9f});
    AddMelody(lead, key, bridgeTune, bridgeSpan.startBeat, 1.0f, 0.9f, 12);
    AddChords(keys, key, bridge, bridgeSpan, 64, 4, 0.8f, kComp);
    AddChords(pad, key, bridge, bridgeSpan, 69, 3, 0.8f);
    AddArpeggio(harp, key, bridge, bridgeSpan, 76, "0.1.2.3.2.1.2.1.", 0.55f, 4.0);
    AddBass(bass, key, bridge, bridgeSpan, 33, kBass, 1.0f);
    AddDrums(kick, kKick, bridgeSpan);
    AddDrums(clap, kClap, bridgeSpan);
    AddDrums(shaker, kShaker, bridgeSpan);
    // The hat takes over from the rim here; the verse has the rim and no hat.
    AddDrums(hat, kHat, bridgeSpan);

    if (round == 0) {
      // Interlude: keys and harp alone, the beat reduced to the rim.
      const Span interlude = time.Next(4);
      AddChords(keys, key, verse, interlude, 64, 4, 0.8f, kComp);
      AddChords(pad, key, verse, interlude, 69, 3, 0.9f);
      AddArpeggio(harp, key, verse, interlude, 76, "0.1.2.3.2.1.2.1.", 0.6f, 4.0);
      AddDrums(rim, kRim, interlude);
      AddBass(bass, key, verse, interlude, 33, "R---------------", 0.7f);
    }
  }

  const Span ending = time.Next(2);
  // One bar of 8 beats is as long as the two-bar ending, so a progression with a single entry
  // covers it.
  AddChords(pad, key, {0}, {ending.startBeat, 1, 8.0}, 69, 3, 0.9f);
  AddChords(keys, key, {0}, {ending.startBeat, 1, 8.0}, 64, 4, 0.8f, "x");
  // 57 + 12 = 69, the pitch that the raised tune gives degree 0, so no further shift is added.
  lead.notes.push_back({ending.startBeat, 4.0, static_cast<double>(key.Pitch(7)), 0.8f});
  bass.notes.push_back({ending.startBeat, 5.0, 33.0, 0.9f});
  kick.notes.push_back({ending.startBeat, 1.0, 60.0, 0.8f});
  crash.notes.push_back({ending.startBeat, 1.0, 60.0, 0.7f});

  score.lengthBeats = time.beat;
  score.tailSeconds = 4.0;
  return score;
}

}  // namespace synth
