#pragma once
// Pictures of one fish mesh: from its right side (head to the right) or from the front, framed to
// fill the picture, over a water-coloured gradient. Only the visible subsets are drawn: faces whose
// material texture names the body ("-b"); the marker subsets stay hidden as in the program.
#include "content/fish/XFileWriter.h"
#include "content/image/Image.h"
#include "content/preview/SoftwareRenderer.h"

enum class FishViewAngle { Side, Front, ThreeQuarter };

struct FishViewOptions {
  uint32_t backgroundTop = 0xff2a78a8;
  uint32_t backgroundBottom = 0xff0a2848;
  float margin = 1.12f;  // frame size over the fish's extent
  int supersample = 3;
};

// `texture` is the body texture (may be empty: the body is drawn white).
content::CImage RenderFishView(const XMeshData& mesh, const content::CImage& texture, FishViewAngle angle, int width,
                               int height, const FishViewOptions& options = FishViewOptions());

// Converts the visible faces of an .x mesh for the renderer (texture left unset).
RenderMesh FishRenderMesh(const XMeshData& mesh);
