// tiltscape_synth: renders every sound effect and song of the game into OUTPUT/Sfx and OUTPUT/Music.
// Rendering is deterministic: the same build writes the same samples every time (the Ogg stream's
// serial number alone differs between runs).
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "Catalogue.h"
#include "Mastering.h"
#include "ClipWriter.h"

namespace {

// Caps only the default thread count; an explicit --jobs may exceed it.
constexpr unsigned kDefaultMaxJobs = 4;

// Zero jobs means the option was not given, since Parse stores at least 1, and an empty only list
// selects the whole catalogue.
struct Options {
  std::filesystem::path output;
  unsigned jobs = 0;
  bool stats = false;
  std::vector<std::string> only;
};

// One per catalogue entry: written by the single worker that took the clip and read by main after
// the joins, so it needs no lock.
struct Outcome {
  bool done = false;
  std::string error;
  double seconds = 0.0;
  float peak = 0.0f;
  double rms = 0.0;
};

// The folder alone decides the format; --list and the renderer both ask here, so the listed
// extensions match the written files.
synth::ClipFormat FormatOf(const synth::ClipRecipe& clip) {
  return clip.folder == "Music" ? synth::ClipFormat::OggVorbis : synth::ClipFormat::Wav;
}

void PrintUsage() {
  std::puts(
      "usage: tiltscape_synth OUTPUT_DIR [--jobs N] [--only NAME]... [--stats]\n"
      "  Renders the game's clips to OUTPUT_DIR/Sfx/<name>.wav and OUTPUT_DIR/Music/<name>.ogg\n"
      "  (Ogg Vorbis; a song's WAV left by older builds is removed).\n"
      "  --jobs N     worker threads (default: the number of cores, at most 4)\n"
      "  --only NAME  render just this clip (repeatable)\n"
      "  --stats      print length, peak and RMS level of each clip\n"
      "  --list       print the clip paths and exit");
}

// Returns false when the program should end at once, with exitCode 0 after help or a listing and 2
// after a bad command line. Arguments act in order, so --list works without an output folder, but
// an unexpected argument before it ends the run first.
bool Parse(int argc, char** argv, Options& options, int& exitCode) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      PrintUsage();
      exitCode = 0;
      return false;
    }
    if (arg == "--list") {
      for (const synth::ClipRecipe& clip : synth::Clips()) std::printf("%s/%s%s\n", clip.folder.c_str(), clip.name.c_str(), synth::Extension(FormatOf(clip)));
      exitCode = 0;
      return false;
    }
    if (arg == "--stats") {
      options.stats = true;
    } else if ((arg == "--jobs" || arg == "--only") && i + 1 < argc) {
      // A trailing --jobs or --only without a value never gets here and ends in the error branch.
      const std::string value = argv[++i];
      if (arg == "--jobs") {
        // atoi yields 0 for text, so "--jobs abc" and "--jobs -3" both mean one thread.
        options.jobs = static_cast<unsigned>(std::max(1, std::atoi(value.c_str())));
      } else {
        options.only.push_back(value);
      }
    } else if (!arg.empty() && arg[0] != '-' && options.output.empty()) {
      options.output = arg;
    } else {
      std::fprintf(stderr, "tiltscape_synth: unexpected argument '%s'\n", arg.c_str());
      exitCode = 2;
      return false;
    }
  }
  if (options.output.empty()) {
    PrintUsage();
    exitCode = 2;
    return false;
  }
  return true;
}

// Silence has no logarithm, so it prints as -999; a level of 0.5 gives about -6.02 dB.
double Decibels(double level) { return level > 0.0 ? 20.0 * std::log10(level) : -999.0; }

}  // namespace

int main(int argc, char** argv) {
  Options options;
  int exitCode = 0;
  if (!Parse(argc, argv, options, exitCode)) return exitCode;

  const std::vector<synth::ClipRecipe>& clips = synth::Clips();
  // Checks the names before a folder is made, so a misspelt clip changes nothing on disk.
  for (const std::string& name : options.only) {
    const bool known = std::any_of(clips.begin(), clips.end(), [&](const synth::ClipRecipe& c) { return c.name == name; });
    if (!known) {
      std::fprintf(stderr, "tiltscape_synth: no clip named '%s' (see --list)\n", name.c_str());
      return 2;
    }
  }
  // Holds catalogue indices, in catalogue order whatever the order of --only, so a name given
  // twice is still rendered once.
  std::vector<size_t> chosen;
  for (size_t i = 0; i < clips.size(); ++i)
    if (options.only.empty() || std::find(options.only.begin(), options.only.end(), clips[i].name) != options.only.end())
      chosen.push_back(i);
  for (const char* folder : {"Sfx", "Music"}) {
    std::error_code code;
    std::filesystem::create_directories(options.output / folder, code);
    if (code) {
      std::fprintf(stderr, "tiltscape_synth: cannot create %s: %s\n", (options.output / folder).c_str(), code.message().c_str());
      return 1;
    }
  }

  const auto begin = std::chrono::steady_clock::now();
  // Sized before the threads start and not resized after, so the references held by the workers
  // stay valid.
  std::vector<Outcome> outcomes(clips.size());
  std::atomic<size_t> next{0};
  auto work = [&] {
    // Each fetch hands out a position once. With three clips and two threads, 0, 1 and 2 are
    // rendered, while 3 and 4 end the two loops.
    for (size_t k = next++; k < chosen.size(); k = next++) {
      const synth::ClipRecipe& clip = clips[chosen[k]];
      Outcome& outcome = outcomes[chosen[k]];
      synth::Signal signal = clip.render();
      synth::MasterSettings master;
      master.sampleRate = clip.sampleRate;
      master.loop = clip.loop;
      master.saturation = clip.saturation;
      master.fadeOutSeconds = clip.fadeOutSeconds;
      synth::Master(signal, master);
      outcome.peak = synth::Peak(signal);
      outcome.rms = synth::Rms(signal);
      const synth::ClipFormat format = FormatOf(clip);
      const std::filesystem::path path = options.output / clip.folder / (clip.name + synth::Extension(format));
      outcome.done = synth::WriteClip(path, signal, clip.sampleRate, format, outcome.error);
      // The game takes the .ogg before a .wav, but a song's WAV left by an older build would still take
      // up the space.
      std::error_code ignored;
      // Removes the old WAV only after the new file is written, so a failed write leaves it in
      // place.
      if (outcome.done && format != synth::ClipFormat::Wav)
        std::filesystem::remove(options.output / clip.folder / (clip.name + ".wav"), ignored);
      outcome.seconds = static_cast<double>(signal.size()) / clip.sampleRate;
    }
  };
  // Past four workers the songs no longer finish sooner, they only hold more buffers at once.
  const unsigned cores = std::clamp(std::thread::hardware_concurrency(), 1u, kDefaultMaxJobs);
  // More threads than clips would find no work: --jobs 8 with two clips gives two.
  const unsigned jobs = std::min<unsigned>(options.jobs > 0 ? options.jobs : cores, static_cast<unsigned>(chosen.size()));
  std::vector<std::thread> workers;
  // Counts from 1 because the main thread takes a share too: four jobs start three workers.
  for (unsigned j = 1; j < jobs; ++j) workers.emplace_back(work);
  work();
  for (std::thread& worker : workers) worker.join();
  const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();

  int failures = 0;
  for (const size_t i : chosen) {
    const Outcome& outcome = outcomes[i];
    if (!outcome.done) {
      std::fprintf(stderr, "tiltscape_synth: %s\n", outcome.error.c_str());
      ++failures;
    } else if (options.stats) {
      std::printf("%-6s %-24s %7.2f s  peak %6.2f dBFS  rms %6.2f dBFS\n", clips[i].folder.c_str(), clips[i].name.c_str(),
                  outcome.seconds, Decibels(outcome.peak), Decibels(outcome.rms));
    }
  }
  std::printf("tiltscape_synth: wrote %zu clips to %s in %.2f s (%u threads)\n", chosen.size() - failures,
              options.output.c_str(), elapsed, jobs);
  return failures == 0 ? 0 : 1;
}
