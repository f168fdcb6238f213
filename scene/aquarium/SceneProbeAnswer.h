#pragma once
// The answers to the scene probe message (scene/SceneProbe.h): figures of the running scene for tools
// and end-to-end tests, read from the scene and the input controller (null before the controller
// exists). -1 for an unknown selector or a figure that cannot be given now.
#include <cstdint>

class CAquariumScene;
class CSceneController;

int64_t AnswerSceneProbe(unsigned selector, int64_t parameter, CAquariumScene& scene,
                         const CSceneController* controller);
