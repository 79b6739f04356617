// song6: the end-of-game theme, F major at 84 BPM, a seamless loop. A warm, proud tune for brass and bell
// over strings and harp; its last bar's V leads back into the first bar's I.
#include "Composer.h"
#include "Patches.h"
#include "Songs.h"

namespace synth {

Score ComposeSong6() {
  Score score;
  score.sampleRate = kMusicSampleRate;
  score.bpm = 84.0;
  score.seed = SeedFromName("song6");
  score.loop = true;
  score.delayBeats = 1.0;
  score.delayFeedback = 0.3f;
  score.reverbRoom = 0.85f;
  score.reverbDamping = 0.4f;

  const Key key{53, Mode::Major};
  const Progression first = {0, 4, 5, 3, 1, 4, 0, 0};   // I V vi IV ii V I I
  const Progression second = {0, 4, 5, 3, 1, 2, 3, 4};  // I V vi IV ii iii IV V
  MelodyStyle style;
  style.rhythms = {"x-----x-x---x---", "x---x---x-x-x---", "x-----x-x-x-x---", "x-x-x-----x-x---"};
  style.cadence = "x---x-----------";
  style.low = 0;
  style.high = 10;
  style.leapChance = 0.3f;
  MelodyWriter writer(key, style, score.seed);
  const std::vector<MelodyNote> firstTune = writer.Period(first);
  const std::vector<MelodyNote> secondTune = writer.Period(second);

  Track& horn = score.Add("horn", patches::Brass(), 0.32f);
  horn.reverbSend = 0.45f;
  Track& bell = score.Add("bell", patches::Bell(), 0.16f);
  bell.reverbSend = 0.5f;
  bell.delaySend = 0.3f;
  Track& strings = score.Add("strings", patches::StringPad(), 0.16f);
  strings.reverbSend = 0.5f;
  Track& harp = score.Add("harp", patches::Harp(0.5f, 2.5f), 0.26f);
  harp.reverbSend = 0.45f;
  Track& bass = score.Add("bass", patches::SubBass(), 0.5f);
  Track& kick = score.Add("kick", patches::Kit(Drum::Kick), 0.6f);
  Track& snare = score.Add("snare", patches::Kit(Drum::Snare), 0.3f);
  snare.reverbSend = 0.4f;
  Track& timpani = score.Add("timpani", patches::Kit(Drum::Tom), 0.4f);
  timpani.reverbSend = 0.3f;
  Track& crash = score.Add("crash", patches::Kit(Drum::Crash), 0.12f);
  crash.reverbSend = 0.4f;

  const char* kArp = "0.1.2.3.4.5.4.3.";
  const char* kBass = "R-------F-----A-";

  Timeline time;
  const Span firstSpan = time.Next(8);
  crash.notes.push_back({firstSpan.startBeat, 1.0, 60.0, 0.8f});
  AddMelody(horn, key, firstTune, firstSpan.startBeat, 0.9f, 0.95f, 12);
  AddArpeggio(harp, key, first, firstSpan, 69, kArp, 0.55f, 4.0);
  AddChords(strings, key, first, firstSpan, 65, 4, 0.7f);
  AddBass(bass, key, first, firstSpan, 41, kBass, 0.9f);
  AddDrums(kick, "X.......X.......", firstSpan);
  AddDrums(snare, "....x.......x...", firstSpan);

  const Span secondSpan = time.Next(8);
  AddMelody(horn, key, secondTune, secondSpan.startBeat, 1.0f, 0.95f, 12);
  AddMelody(bell, key, secondTune, secondSpan.startBeat, 0.7f, 0.9f, 24);
  AddArpeggio(harp, key, second, secondSpan, 69, kArp, 0.55f, 4.0);
  AddChords(strings, key, second, secondSpan, 65, 4, 0.85f);
  AddBass(bass, key, second, secondSpan, 41, kBass, 1.0f);
  AddDrums(kick, "X.......X.......", secondSpan);
  AddDrums(snare, "....x.......x...", AllButLast(secondSpan, 1));
  AddDrums(snare, "....x.......xoxo", LastBars(secondSpan, 1));
  // A timpani roll into the top of the loop.
  for (int i = 0; i < 8; ++i)
    timpani.notes.push_back({secondSpan.EndBeat() - 2.0 + i * 0.25, 0.25, 41.0, 0.3f + 0.08f * static_cast<float>(i)});

  score.lengthBeats = time.beat;
  return score;
}

}  // namespace synth
