#pragma once
// ADSR amplitude envelope with a known end: linear attack, exponential decay towards the sustain level,
// and a release that reaches exactly zero, so a note never ends in a step.
#include <cstddef>

namespace synth {

struct Adsr {
  float attack = 0.005f;   // seconds
  float decay = 0.1f;      // seconds to (nearly) reach the sustain level
  float sustain = 0.7f;    // 0..1
  float release = 0.15f;   // seconds after the gate closes
};

class Envelope {
public:
  Envelope(const Adsr& adsr, double sampleRate, double gateSeconds);

  float Next() {
    if (_index >= _length) return 0.0f;
    float out;
    if (_index < _gate) {
      if (_attacking) {
        _level += _attackStep;
        _attacking = _level < 1.0f;
        if (!_attacking) _level = 1.0f;
      } else {
        _level = _sustain + (_level - _sustain) * _decayCoefficient;
      }
      out = _level;
    } else {
      if (_index == _gate) _releaseStart = _level;
      _releaseCurve *= _releaseCoefficient;
      const float shaped = (_releaseCurve - kReleaseFloor) / (1.0f - kReleaseFloor);
      out = shaped > 0.0f ? _releaseStart * shaped : 0.0f;
    }
    ++_index;
    return out;
  }
  // Samples from the start to the end of the release.
  size_t Length() const { return _length; }

private:
  // The release follows exp(-5 x) for x in 0..1, rescaled so it lands on zero at its end.
  static constexpr float kReleaseDepth = 5.0f;
  static constexpr float kReleaseFloor = 0.006737947f;  // exp(-kReleaseDepth)

  size_t _index = 0;
  size_t _gate;
  size_t _length;
  float _level = 0.0f;
  bool _attacking = true;
  float _attackStep;
  float _sustain;
  float _decayCoefficient;
  float _releaseStart = 0.0f;
  float _releaseCurve = 1.0f;
  float _releaseCoefficient;
};

}  // namespace synth
