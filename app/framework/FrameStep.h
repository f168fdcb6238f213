#pragma once
// What one pass of DrawFrame does once the device can draw: with frame moving on, step and draw only
// when time has passed since the previous frame (a frame without new time would only repeat the
// last one); with frame moving off, draw every time and step only for a requested single step.
enum EFrameStep {
  FRAME_SKIP,         // nothing this time
  FRAME_STEP_RENDER,  // step the scene, then render and present
  FRAME_RENDER,       // render and present the unchanged scene
};

EFrameStep DecideFrameStep(bool frameMoving, bool singleStep, double elapsedSeconds);
