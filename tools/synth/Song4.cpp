// song4: a funky vamp in C Dorian at 104 BPM. Clavinet comping on sixteenths, a drawbar organ, a snappy
// resonant bass, a sliding saw lead and a syncopated beat with ghost notes.
#include "Composer.h"
#include "Patches.h"
#include "Songs.h"

namespace synth {

// Plays vamp and bridge twice, with a breakdown between the rounds, then an outro and a final hit.
// The spans come to 4 + 8 + 8 + 4 + 8 + 8 + 4 + 2 = 46 bars: 184 beats, about 106 seconds at 104
// BPM.
Score ComposeSong4() {
  Score score;
  score.sampleRate = kMusicSampleRate;
  score.bpm = 104.0;
  score.seed = SeedFromName("song4");
  score.delayBeats = 0.5;
  score.delayFeedback = 0.3f;
  score.reverbRoom = 0.6f;
  score.reverbDamping = 0.45f;

  const Key key{48, Mode::Dorian};
  // The intro, breakdown and outro are four bars long, so they reach only the first four entries
  // and rock between i and IV; the closing v and bVII are heard only in the eight-bar vamps.
  const Progression vamp = {0, 3, 0, 3, 0, 3, 4, 6};    // i IV i IV i IV v bVII
  const Progression bridge = {2, 3, 6, 0, 2, 3, 4, 4};  // bIII IV bVII i bIII IV v v
  MelodyStyle style;
  style.rhythms = {"x..x..x.x-x.....", "..x.x..xx-x.x...", "x.x..x.xx---x.x.", "x-..x.x..x.xx-.."};
  style.cadence = "x.x.x.x-x-------";
  style.low = 0;
  style.high = 9;
  style.leapChance = 0.35f;
  MelodyWriter writer(key, style, score.seed);
  const std::vector<MelodyNote> vampTune = writer.Period(vamp);
  const std::vector<MelodyNote> bridgeTune = writer.Period(bridge);

  Track& lead = score.Add("lead", patches::SawLead(), 0.5f);
  lead.delaySend = 0.2f;
  lead.reverbSend = 0.25f;
  Track& clav = score.Add("clav", patches::Clav(), 0.3f);
  clav.humanizeSeconds = 0.004f;
  Track& organ = score.Add("organ", patches::Organ(), 0.11f);
  organ.reverbSend = 0.3f;
  Track& bass = score.Add("bass", patches::FunkBass(), 0.55f);
  bass.humanizeSeconds = 0.003f;
  Track& kick = score.Add("kick", patches::Kit(Drum::Kick), 0.85f);
  Track& snare = score.Add("snare", patches::Kit(Drum::Snare), 0.5f);
  snare.reverbSend = 0.2f;
  snare.humanizeSeconds = 0.003f;
  Track& clap = score.Add("clap", patches::Kit(Drum::Clap), 0.25f);
  clap.reverbSend = 0.3f;
  Track& hat = score.Add("hat", patches::Kit(Drum::ClosedHat), 0.18f);
  hat.humanizeSeconds = 0.004f;
  Track& openHat = score.Add("openhat", patches::Kit(Drum::OpenHat), 0.12f);
  Track& crash = score.Add("crash", patches::Kit(Drum::Crash), 0.14f);

  const char* kClav = "x.xx.x.x.xx.x.x.";
  const char* kBass = "R..R.rO.R.r.O.RA";
  const char* kKick = "X..x..x...X..x..";
  const char* kSnare = "....X..o.o..X..o";
  const char* kHat = "xoxoXoxoxoxoXoxo";
  const char* kOpen = "..............x.";

  // Writes the drums into a span the caller has already claimed; it does not move the timeline.
  // The last bar of the span is the fill, whether the span has four bars or eight, and full adds
  // nothing but the open hat.
  auto Groove = [&](const Span& span, bool full) {
    AddDrums(kick, kKick, span);
    AddDrums(snare, kSnare, AllButLast(span, 1));
    // Has hits on all of kSnare's steps, 4, 7, 9, 12 and 15, and adds more, so laying both on one
    // bar would double them.
    AddDrums(snare, "....X..o.oXoXXXX", LastBars(span, 1));
    AddDrums(hat, kHat, span);
    if (full) AddDrums(openHat, kOpen, span);
  };

  Timeline time;
  const Span intro = time.Next(4);
  AddBass(bass, key, vamp, intro, 36, kBass, 0.9f);
  AddChords(clav, key, vamp, intro, 60, 3, 0.7f, kClav);
  AddDrums(hat, kHat, intro);
  // The kick waits for the third bar, beat 8.
  AddDrums(kick, kKick, LastBars(intro, 2));

  for (int round = 0; round < 2; ++round) {
    const Span vampSpan = time.Next(8);
    crash.notes.push_back({vampSpan.startBeat, 1.0, 60.0, 0.8f});
    AddMelody(lead, key, vampTune, vampSpan.startBeat, 0.9f, 0.85f, 12);
    AddChords(clav, key, vamp, vampSpan, 60, 3, 0.6f, kClav);
    // The organ joins the vamp only on the second pass; the bridge has it both times.
    if (round == 1) AddChords(organ, key, vamp, vampSpan, 63, 4, 0.7f);
    AddBass(bass, key, vamp, vampSpan, 36, kBass, 1.0f);
    Groove(vampSpan, round == 1);

    const Span bridgeSpan = time.Next(8);
    crash.notes.push_back({bridgeSpan.startBeat, 1.0, 60.0, 0.9f});
    AddMelody(lead, key, bridgeTune, bridgeSpan.startBeat, 1.0f, 0.85f, 12);
    AddChords(organ, key, bridge, bridgeSpan, 63, 4, 0.8f);
    // Steps 2, 6, 10 and 14 keep the clavinet off the beat and thinner than kClav while the organ
    // plays.
    AddChords(clav, key, bridge, bridgeSpan, 60, 3, 0.5f, "..x...x...x...x.");
    AddBass(bass, key, bridge, bridgeSpan, 36, "R..R..R.R..R.OR.", 1.0f);
    Groove(bridgeSpan, true);
    AddDrums(clap, "....X.......X...", bridgeSpan);

    if (round == 0) {
      // Breakdown: bass and drums, the organ swelling in under them.
      const Span breakdown = time.Next(4);
      AddBass(bass, key, vamp, breakdown, 36, kBass, 1.0f);
      AddChords(organ, key, vamp, breakdown, 63, 4, 0.6f);
      Groove(breakdown, false);
    }
  }
  // A last pass of the vamp, then the hit.
  const Span outro = time.Next(4);
  AddChords(clav, key, vamp, outro, 60, 3, 0.6f, kClav);
  AddBass(bass, key, vamp, outro, 36, kBass, 1.0f);
  // The outro has half the bars of a vamp, so only the first half of the tune is used. The cut
  // goes by note count and rounds down: 25 notes would give 12.
  AddMelody(lead, key, std::vector<MelodyNote>(vampTune.begin(), vampTune.begin() + static_cast<long>(vampTune.size() / 2)),
            outro.startBeat, 0.9f, 0.85f, 12);
  Groove(outro, true);

  const Span ending = time.Next(2);
  crash.notes.push_back({ending.startBeat, 1.0, 60.0, 1.0f});
  kick.notes.push_back({ending.startBeat, 1.0, 60.0, 1.0f});
  AddChords(organ, key, {0}, {ending.startBeat, 1, 6.0}, 63, 4, 0.9f);
  // The bass stops after 2 beats, the lead after 3 and the organ chord after 6, so the final hit
  // thins out in steps.
  bass.notes.push_back({ending.startBeat, 2.0, 36.0, 1.0f});
  // Degree 7 is 48 + 12, and the tune's own shift adds 12 more: 72.
  lead.notes.push_back({ending.startBeat, 3.0, static_cast<double>(key.Pitch(7) + 12), 0.9f});

  score.lengthBeats = time.beat;
  score.tailSeconds = 3.0;
  return score;
}

}  // namespace synth
