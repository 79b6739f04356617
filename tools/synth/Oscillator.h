#pragma once
// Band-limited oscillators (PolyBLEP saw and pulse) and a table sine. Phases are in cycles.
// The per-sample calls are inline: they are the inner loop of every instrument.
#include <array>
#include <cstddef>

namespace synth {

enum class Wave { Sine, Triangle, Saw, Pulse };

namespace detail {
constexpr int kSineTableSize = 4096;
extern const std::array<float, kSineTableSize + 1> kSineTable;

// Fractional part, also for negative values, without a libm call.
inline double Wrap(double phase) {
  const double whole = static_cast<double>(static_cast<long long>(phase));
  const double fraction = phase - whole;
  return fraction < 0.0 ? fraction + 1.0 : fraction;
}

// Smooths the step of a naive waveform at a wrap point so it does not alias.
inline float PolyBlep(double t, double dt) {
  if (t < dt) {
    t /= dt;
    return static_cast<float>(t + t - t * t - 1.0);
  }
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return static_cast<float>(t * t + t + t + 1.0);
  }
  return 0.0f;
}
}  // namespace detail

// sin(2π · phase) for a phase already in [0, 1), from a table.
inline float SineOfUnit(double phase) {
  const double x = phase * detail::kSineTableSize;
  const int i = static_cast<int>(x);
  const float f = static_cast<float>(x - i);
  const float a = detail::kSineTable[static_cast<size_t>(i)];
  return a + (detail::kSineTable[static_cast<size_t>(i) + 1] - a) * f;
}

// sin(2π · phase), from a table; any phase, negative included.
inline float Sine(double phase) {
  const double x = detail::Wrap(phase) * detail::kSineTableSize;
  const int i = static_cast<int>(x);
  const float f = static_cast<float>(x - i);
  const float a = detail::kSineTable[static_cast<size_t>(i)];
  return a + (detail::kSineTable[static_cast<size_t>(i) + 1] - a) * f;
}

class Oscillator {
public:
  explicit Oscillator(Wave wave = Wave::Sine, double phase = 0.0, float pulseWidth = 0.5f)
      : _wave(wave), _phase(detail::Wrap(phase)), _pulseWidth(pulseWidth) {}

  // One sample, then advance by `increment` (frequency / sample rate, below 0.5).
  float Next(double increment) {
    const double t = _phase;
    float value = 0.0f;
    switch (_wave) {
      case Wave::Sine:
        value = SineOfUnit(t);
        break;
      case Wave::Triangle:
        value = static_cast<float>(4.0 * (t < 0.5 ? 0.5 - t : t - 0.5) - 1.0);
        break;
      case Wave::Saw:
        value = static_cast<float>(2.0 * t - 1.0) - detail::PolyBlep(t, increment);
        break;
      case Wave::Pulse: {
        double falling = t + 1.0 - _pulseWidth;
        if (falling >= 1.0) falling -= 1.0;
        value = (t < _pulseWidth ? 1.0f : -1.0f) + detail::PolyBlep(t, increment) - detail::PolyBlep(falling, increment);
        // Keeps a narrow pulse centred on zero.
        value -= 2.0f * _pulseWidth - 1.0f;
        break;
      }
    }
    _phase += increment;
    if (_phase >= 1.0) _phase -= 1.0;
    return value;
  }

  // Adds `count` samples × gain into `out`: the same as calling Next, with the waveform chosen once.
  void AddBlock(float* out, size_t count, double increment, float gain) {
    switch (_wave) {
      case Wave::Sine: Fill<Wave::Sine>(out, count, increment, gain); break;
      case Wave::Triangle: Fill<Wave::Triangle>(out, count, increment, gain); break;
      case Wave::Saw: Fill<Wave::Saw>(out, count, increment, gain); break;
      case Wave::Pulse: Fill<Wave::Pulse>(out, count, increment, gain); break;
    }
  }

private:
  template <Wave kWave>
  void Fill(float* out, size_t count, double increment, float gain) {
    double t = _phase;
    for (size_t i = 0; i < count; ++i) {
      float value;
      if constexpr (kWave == Wave::Sine) {
        value = SineOfUnit(t);
      } else if constexpr (kWave == Wave::Triangle) {
        value = static_cast<float>(4.0 * (t < 0.5 ? 0.5 - t : t - 0.5) - 1.0);
      } else if constexpr (kWave == Wave::Saw) {
        value = static_cast<float>(2.0 * t - 1.0) - detail::PolyBlep(t, increment);
      } else {
        double falling = t + 1.0 - _pulseWidth;
        if (falling >= 1.0) falling -= 1.0;
        value = (t < _pulseWidth ? 1.0f : -1.0f) + detail::PolyBlep(t, increment) - detail::PolyBlep(falling, increment);
        value -= 2.0f * _pulseWidth - 1.0f;
      }
      out[i] += value * gain;
      t += increment;
      if (t >= 1.0) t -= 1.0;
    }
    _phase = t;
  }

  Wave _wave;
  double _phase;
  float _pulseWidth;
};

}  // namespace synth
