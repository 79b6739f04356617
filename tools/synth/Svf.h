#pragma once
// Two-pole state-variable filter (trapezoidal, stable under fast cutoff changes): low, band and high outputs.
namespace synth {

class Svf {
public:
  struct Output {
    float low;
    float band;
    float high;
  };

  Svf() { SetCutoff(1000.0, 0.707, 44100.0); }
  // q around 0.5..10; the cutoff is clamped to a range the sample rate can carry.
  void SetCutoff(double hz, double q, double sampleRate);
  Output Process(float input) {
    const float v3 = input - _ic2;
    const float v1 = _a1 * _ic1 + _a2 * v3;
    const float v2 = _ic2 + _a2 * _ic1 + _a3 * v3;
    _ic1 = 2.0f * v1 - _ic1;
    _ic2 = 2.0f * v2 - _ic2;
    return {v2, v1, input - _k * v1 - v2};
  }

private:
  float _k = 1.0f;
  float _a1 = 0.0f;
  float _a2 = 0.0f;
  float _a3 = 0.0f;
  float _ic1 = 0.0f;
  float _ic2 = 0.0f;
};

}  // namespace synth
