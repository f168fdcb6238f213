/*
 * Gives the scene controller a complete host whose commands have no effect and whose queries
 * return fixed answers, so a derived test host stays instantiable with a single override.
 */
#pragma once
// A scene host that does nothing: tests that drive the controller derive from it and override only
// what they watch.
#include "scene/SceneController.h"

struct QuietSceneHost : ISceneHost {
  void ApplyValue(EValueKind) override {}
  void UnmuteBubbleSound() override {}
  void ResumeMusic() override {}
  // Stays false even after ToggleFullScreen, since no state is kept here.
  bool IsFullScreen() const override { return false; }
  void SwitchToWindow() override {}
  void ToggleFullScreen() override {}
  void RequestExit() override {}
  void RunSettings() override {}
  void SaveSettingsFile() override {}
  void LoadSettingsFile() override {}
  void RandomFishSetup() override {}
  void RefreshRandomFish() override {}
  void BubblePlacementChanged() override {}
  void BubbleSoundMuteChanged() override {}
  void MusicPauseChanged() override {}
  void LightLockChanged() override {}
  void NormalsChanged() override {}
  void TopmostChanged() override {}
  void ApplyCursor(bool, const SCursorCell&) override {}
  void Pick(float, float) override {}
  void DropFood(float, float) override {}
  bool PostDesktopMenu(int, int) override { return false; }
  // Leaves the caller's struct untouched, so a test that reads status values must fill them in its
  // own override.
  void GetStatusInfo(SStatusInfo*) const override {}
  // The clock stands still: the difference between two calls is 0.
  double Now() const override { return 0.0; }

 protected:
  // Protected, so only a derived host can be created as an object, and none can be deleted through
  // a QuietSceneHost pointer from outside.
  ~QuietSceneHost() = default;
};
