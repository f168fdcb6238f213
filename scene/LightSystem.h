#pragma once
// The light cycle: six foreground colours (the directional light) and six background pairs (the
// gradient behind the tank) from the settings. Colour i is held for the hold time, then morphs into
// colour i + 1 over 5 seconds; after colour 5 comes colour 0. The cycle can be locked on the current
// colour and morph progress, which the settings keep across runs.
//
// Times are application seconds (the frame timer's); the morph survives device resets and restarts at
// colour 0 when a tank or settings file is loaded.
#include <cstdint>

#include "scene/Colour.h"
#include "settings/AppSettings.h"

constexpr float LIGHT_MORPH_SECONDS = 5.0f;
constexpr float LIGHT_MAX_FRAME = 1.0f;  // the frame timer's delta never exceeds a second

// What ApplyLights sets: the light's diffuse and ambient colour, the scene ambient level and the two
// gradient colours (ARGB, opaque).
struct SLightFrame {
  SColourF light;
  uint32_t ambient = 0xFF000000u;
  uint32_t top = 0xFF000000u;
  uint32_t bottom = 0xFF000000u;
};

// The scene ambient level: black with real-time fish normals, else the light colour x 128/255.
uint32_t AmbientLevel(const SColourF& light, bool realTimeNormals);

class CLightSystem {
 public:
  // StartLights: colour `index` (0 when not below 6), held from now.
  void Start(int index, double now);
  // StepLights (not called while locked). True when the colours changed and must be applied; false
  // while a colour is held.
  bool Step(double now, float frameTime, const AppSettings& settings);
  // BuildBackground's start: with restart the cycle begins at colour 0 with T0 = 0 (the application
  // time's origin lies far back, so the first morph starts at once); when locked, the locked colour and
  // progress are taken.
  void Rebuild(bool restart, const AppSettings& settings);
  // SetLightLock after the lock byte changed: locking stores the index and progress in the settings;
  // unlocking resumes from them (the hold restarts now) and clears them.
  void SetLock(bool on, AppSettings& settings, double now);

  // ApplyLights' colours for the current index and progress.
  SLightFrame Colours(const AppSettings& settings) const;

  int Index() const { return m_index; }
  float Progress() const { return m_progress; }
  double PhaseStart() const { return m_phaseStart; }

 private:
  int m_index = 0;
  double m_phaseStart = 0.0;
  float m_progress = 0.0f;
};
