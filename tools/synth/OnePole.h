#pragma once
// One-pole smoothing filter: a gentle low-pass, and the matching high-pass (input minus low-pass).
namespace synth {

class OnePole {
public:
  OnePole(double cutoffHz, double sampleRate);

  float Low(float input);
  float High(float input) { return input - Low(input); }

private:
  float _a;
  float _z = 0.0f;
};

}  // namespace synth
