#pragma once
// Drawing the bubbles through the 3D interface: one dynamic vertex buffer of 1280 x 6 vertices refilled
// every frame in batches of 256 bubbles, and two state blocks (the bubble states, and the same states
// captured before drawing so they can be put back).
//
// Life: ChooseBubbleTexture when the device resources are loaded (the caller loads the member it names),
// Restore after each device creation or reset, Draw after the fish, Release before a reset and when the
// device goes away.
#include "platform/gfx/Gfx.h"
#include "scene/BubbleSystem.h"

constexpr int BUBBLE_BATCH = 256;  // bubbles per lock and draw
constexpr uint32_t BUBBLE_BATCH_BYTES = BUBBLE_BATCH * BUBBLE_VERTICES * sizeof(SBubbleVertex);  // 36864
constexpr uint32_t BUBBLE_BUFFER_BYTES = BUBBLE_CAPACITY * BUBBLE_VERTICES * sizeof(SBubbleVertex);

struct SBubbleTextureChoice {
  const char* member;  // system package member to load
  bool additive;       // one + inverse source colour (the BMP), else alpha blending (the DDS)
};
// "Bubble.bmp" with additive blending when the device can blend one / inverse source colour, else
// "Bubble.dds" with alpha blending.
SBubbleTextureChoice ChooseBubbleTexture(const SGfxCaps& caps);

class CBubbleRenderer {
 public:
  CBubbleRenderer() = default;
  ~CBubbleRenderer();
  CBubbleRenderer(const CBubbleRenderer&) = delete;
  CBubbleRenderer& operator=(const CBubbleRenderer&) = delete;

  // Creates the buffer (write-only, dynamic), writes its constant colour and corners, and records the
  // state blocks for the blending of `additive`. Releases what an earlier Restore made.
  GfxResult Restore(IGfxDevice* device, bool additive);
  // Draws the active bubbles with `texture` (may be null); the device's states are as before afterwards.
  // Nothing is drawn without a restored buffer.
  GfxResult Draw(const CBubbleSystem& bubbles, IGfxTexture* texture);
  void Release();

  bool Restored() const { return m_buffer.Get() != nullptr; }

 private:
  CGfxPtr<IGfxDevice> m_device;
  CGfxPtr<IGfxVertexBuffer> m_buffer;
  uint32_t m_states = 0;
  uint32_t m_saved = 0;
};
