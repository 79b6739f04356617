/*
 * Builds one fixed table of clip recipes on first use. Two small helpers fill in what songs share
 * and what effects share, so an entry gives little more than a name and a function. Nothing is
 * synthesised here: the sound is made when a caller runs a recipe's `render`.
 */
#include "Catalogue.h"

#include "ScoreRenderer.h"
#include "Sfx.h"
#include "Songs.h"

namespace synth {
namespace {

constexpr float kSongSaturation = 1.4f;
constexpr double kSongFadeOut = 1.5;
constexpr double kSfxFadeOut = 0.03;

// The lambda holds just the function pointer, so the score is composed and rendered anew on each
// `render` call and takes no memory in the table.
ClipRecipe Song(const char* name, bool loop, Score (*compose)()) {
  return {"Music", name, kMusicSampleRate, loop, kSongSaturation, kSongFadeOut, [compose] { return RenderScore(compose()); }};
}

ClipRecipe Effect(const char* name, std::function<Signal()> render, bool loop = false) {
  return {"Sfx", name, kSfxSampleRate, loop, 0.0f, kSfxFadeOut, std::move(render)};
}

}  // namespace

const std::vector<ClipRecipe>& Clips() {
  // A function-local static is initialised once even if several threads call at the same time, and
  // the returned reference stays valid until the program's static objects are destroyed.
  static const std::vector<ClipRecipe> clips = {
      Song("song0", false, ComposeSong0),
      Song("song1", false, ComposeSong1),
      Song("song2", false, ComposeSong2),
      Song("song4", false, ComposeSong4),
      Song("song5", false, ComposeSong5),
      Song("song3", true, ComposeSong3),
      Song("song6", true, ComposeSong6),
      Effect("exit0", [] { return ExitFanfare(0); }),
      Effect("exit1", [] { return ExitFanfare(1); }),
      Effect("fireworks0", [] { return Fireworks(0); }),
      Effect("fireworks1", [] { return Fireworks(1); }),
      Effect("life-collect", LifeCollect),
      Effect("life-lost0", [] { return LifeLost(0); }),
      Effect("life-lost1", [] { return LifeLost(1); }),
      Effect("score-collect0", [] { return ScoreCollect(0); }),
      Effect("score-collect1", [] { return ScoreCollect(1); }),
      Effect("tap-feedback0", [] { return TapFeedback(0); }),
      Effect("tap-feedback1", [] { return TapFeedback(1); }),
      Effect("time-collect", TimeCollect),
      Effect("calculator-loopable", CalculatorLoop, true),
      Effect("calculator-end", CalculatorEnd),
      Effect("rewarded-video-message", RewardedVideoMessage),
  };
  return clips;
}

}  // namespace synth
