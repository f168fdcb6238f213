/*
 * Turns the frame-moving state, the single-step request and the elapsed time into one action per
 * pass.
 */
#include "app/framework/FrameStep.h"

EFrameStep DecideFrameStep(bool frameMoving, bool singleStep, double elapsedSeconds) {
  if (frameMoving) return elapsedSeconds > 0 ? FRAME_STEP_RENDER : FRAME_SKIP;
  return singleStep ? FRAME_STEP_RENDER : FRAME_RENDER;
}
