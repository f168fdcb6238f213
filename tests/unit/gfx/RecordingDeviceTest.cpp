/*
 * Exercises the recording graphics device and the system that creates it with GoogleTest,
 * comparing their answers with Direct3D 8 style rules. The first two tests check free helper
 * functions for strides, counts, pitches and constants. The device tests share a fixture that
 * builds a fresh device before each test, issue calls on it, and then read back its current state,
 * its list of accepted draws, its call log and its object counts. The last two tests describe an
 * adapter, create a system from it and check format queries and device creation. Rejected calls
 * matter as much as accepted ones, so many tests also check what a failure leaves behind.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/gfx/RecordingDevice.h"
#include "platform/gfx/RecordingSystem.h"
#include "tests/unit/gfx/RecordingTestDevice.h"

namespace {

// The stride is the sum of the parts named by the format bits: 12 bytes for a position, 4 for each
// blend weight, 12 for a normal, 4 for a colour and 8 for a default two-float coordinate set. The
// mesh format 0x312 has a position, a normal and three sets, so 12 + 12 + 24 = 48. Invalid formats
// give 0 rather than a partial sum.
TEST(GfxTypes, FvfStrides) {
  struct {
    // The upper 16 bits of a format hold two bits per coordinate set that change its float count.
    // Set 0 sits at bit 16 and set 1 at bit 18, where 3 means one float and 2 means four floats,
    // while 0 keeps the usual two.
    uint32_t fvf, stride;
  } cases[] = {
      {GFX_FVF_MESH, 48},                                     // fish and food: 0x312
      {GFX_FVF_SCREEN, 28},                                   // background quad: 0x144, 5 x 28 = 140 bytes
      {GFX_FVF_XYZ | GFX_FVF_DIFFUSE | GFX_FVF_TEX1, 24},     // bubbles
      {GFX_FVF_XYZ | GFX_FVF_TEX1, 20},                       // water surfaces
      {GFX_FVF_XYZ | GFX_FVF_NORMAL | GFX_FVF_TEX1, 32},
      {GFX_FVF_XYZB1 | GFX_FVF_NORMAL, 28},
      {0x00E, 32},                                            // five blend weights
      {GFX_FVF_XYZ | GFX_FVF_TEX1 | (3u << 16), 16},          // one one-float coordinate set
      {GFX_FVF_XYZ | GFX_FVF_TEX2 | (2u << 18), 12 + 8 + 16}, // second set with four floats
      {GFX_FVF_NORMAL, 0},                                    // no position: invalid
      {GFX_FVF_XYZ | 0x900, 0},                               // nine coordinate sets: invalid
  };
  // The format is printed in hex on a failure, because the rows differ by bits and not by an
  // index.
  for (auto& c : cases) EXPECT_EQ(GfxFvfStride(c.fvf), c.stride) << std::hex << c.fvf;
}

// Lists need a full set of vertices for each primitive, while strips and fans share them: 512
// listed triangles take 1536 vertices, but 3 in a strip take 3 + 2 = 5. The result codes and
// format values at the end are fixed numbers that callers may compare or store, so a change to
// them is a break in the interface.
TEST(GfxTypes, VertexCountsAndPitches) {
  EXPECT_EQ(GfxVertexCount(GFX_PT_TRIANGLELIST, 512), 1536u);
  EXPECT_EQ(GfxVertexCount(GFX_PT_TRIANGLESTRIP, 3), 5u);
  EXPECT_EQ(GfxVertexCount(GFX_PT_TRIANGLEFAN, 1), 3u);
  EXPECT_EQ(GfxVertexCount(GFX_PT_LINESTRIP, 4), 5u);
  EXPECT_EQ(GfxVertexCount(GFX_PT_LINELIST, 4), 8u);
  // A primitive type outside the enumeration yields 0 vertices.
  EXPECT_EQ(GfxVertexCount(GfxPrimitiveType(9), 4), 0u);
  EXPECT_EQ(GfxFormatPitch(GFX_FMT_X8R8G8B8, 3), 12u);
  EXPECT_EQ(GfxFormatPitch(GFX_FMT_R5G6B5, 3), 6u);
  EXPECT_EQ(GfxFormatPitch(GFX_FMT_DXT1, 5), 16u);  // two blocks of 8 bytes
  EXPECT_EQ(GfxFormatPitch(GFX_FMT_DXT5, 4), 16u);
  // Rows of a block-compressed format are rows of 4 x 4 blocks, rounded up: 9 pixel rows need (9 +
  // 3) / 4 = 3.
  EXPECT_EQ(GfxFormatRows(GFX_FMT_DXT3, 9), 3u);
  EXPECT_EQ(GfxFormatPitch(GFX_FMT_UNKNOWN, 4), 0u);
  // The value is the four characters D, X, T, 1 packed with the first one in the lowest byte:
  // 0x44, 0x58, 0x54, 0x31.
  EXPECT_EQ(uint32_t(GFX_FMT_DXT1), 0x31545844u);
  EXPECT_EQ(uint32_t(GFX_E_OUTOFVIDEOMEMORY), 0x8876017Cu);
  EXPECT_EQ(uint32_t(GFX_E_DEVICELOST), 0x88760868u);
  EXPECT_EQ(uint32_t(GFX_E_DEVICENOTRESET), 0x88760869u);
}

// The member order must follow the order the vertex format prescribes: position, then diffuse
// colour, then coordinates. The tests read records by byte offset, so x is at 0, z at 8 and color
// at 12; moving a member breaks those reads.
struct SVertex {
  float x, y, z;
  uint32_t color;
  float u, v;
};
// Its stride is 12 + 4 + 8 = 24 bytes, equal to sizeof(SVertex). Draws are refused when the stream
// stride and the format disagree, so the two have to change together.
constexpr uint32_t kVertexFvf = GFX_FVF_XYZ | GFX_FVF_DIFFUSE | GFX_FVF_TEX1;

// GoogleTest constructs a new fixture object for each test, so state, draws, logs and injected
// failures do not carry over from one test to the next.
class RecordingDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Several tests depend on these numbers: the viewport defaults, the back-buffer copy with its
    // last pixel at 63, 47, and the depth default, which is on because a depth buffer is requested
    // here.
    device = MakeRecordingDevice(64, 48, true);
  }
  // Takes a vertex count and turns it into bytes. The creation is checked with EXPECT because
  // ASSERT can only be used in functions returning void, so after a failure the caller still gets
  // the pointer as it stands.
  CGfxPtr<IGfxVertexBuffer> MakeBuffer(uint32_t vertices, uint32_t usage = GFX_USAGE_WRITEONLY,
                                       GfxPool pool = GFX_POOL_MANAGED) {
    CGfxPtr<IGfxVertexBuffer> vb;
    EXPECT_EQ(device->CreateVertexBuffer(vertices * sizeof(SVertex), usage, kVertexFvf, pool, vb.Out()), GFX_OK);
    return vb;
  }
  // Writes n vertices starting at vertex `first`, locking just their bytes. Vertex i of the filled
  // range gets x = base + i and color 0xFF000000 | i, so a test can tell from a copied vertex
  // which one it was. A failed ASSERT leaves this function only; the calling test goes on.
  void Fill(IGfxVertexBuffer* vb, uint32_t first, uint32_t n, float base) {
    uint8_t* p = nullptr;
    ASSERT_EQ(vb->Lock(first * sizeof(SVertex), n * sizeof(SVertex), &p, 0), GFX_OK);
    for (uint32_t i = 0; i < n; ++i) {
      SVertex v{base + float(i), 0, 0, 0xFF000000u | i, 0, 0};
      // The lock hands out raw bytes, so each vertex is built locally and copied instead of
      // writing through a cast pointer.
      std::memcpy(p + i * sizeof v, &v, sizeof v);
    }
    ASSERT_EQ(vb->Unlock(), GFX_OK);
  }
  CGfxPtr<CRecordingDevice> device;
};

// Code that never sets a state relies on these values, so they are checked on an untouched device.
TEST_F(RecordingDeviceTest, DefaultsAreDirect3DsOnes) {
  const SGfxDeviceState& s = device->State();
  EXPECT_EQ(s.renderStates[GFX_RS_ZENABLE], uint32_t(GFX_ZB_TRUE));  // automatic depth buffer
  EXPECT_EQ(s.renderStates[GFX_RS_CULLMODE], uint32_t(GFX_CULL_CCW));
  EXPECT_EQ(s.renderStates[GFX_RS_SRCBLEND], uint32_t(GFX_BLEND_ONE));
  EXPECT_EQ(s.renderStates[GFX_RS_DESTBLEND], uint32_t(GFX_BLEND_ZERO));
  EXPECT_EQ(s.renderStates[GFX_RS_LIGHTING], 1u);
  // Stage 0 modulates by default and the stages after it are disabled, which makes plain
  // single-texture drawing work without any stage setup.
  EXPECT_EQ(s.stageStates[0][GFX_TSS_COLOROP], uint32_t(GFX_TOP_MODULATE));
  EXPECT_EQ(s.stageStates[1][GFX_TSS_COLOROP], uint32_t(GFX_TOP_DISABLE));
  // Each stage reads the coordinate set with its own number by default, hence 3 for stage 3.
  EXPECT_EQ(s.stageStates[3][GFX_TSS_TEXCOORDINDEX], 3u);
  EXPECT_EQ(s.viewport.Width, 64u);
  EXPECT_EQ(s.viewport.Height, 48u);
}

// Walks one block through its life: record, apply, capture, apply again, delete. A block remembers
// which states were set during recording, and both Apply and Capture work on that set alone.
TEST_F(RecordingDeviceTest, StateBlockRecordsWithoutApplyingThenAppliesAndCaptures) {
  ASSERT_EQ(device->BeginStateBlock(), GFX_OK);
  // Between BeginStateBlock and EndStateBlock the setters go into the block, not into the device,
  // including the vertex format set through SetVertexShader.
  device->SetRenderState(GFX_RS_ALPHABLENDENABLE, 1);
  device->SetRenderState(GFX_RS_SRCBLEND, GFX_BLEND_SRCALPHA);
  device->SetTextureStageState(0, GFX_TSS_MAGFILTER, GFX_TEXF_LINEAR);
  device->SetVertexShader(kVertexFvf);
  uint32_t block = 0;
  ASSERT_EQ(device->EndStateBlock(&block), GFX_OK);
  // A token of 0 would be indistinguishable from the initial value of `block`, so a valid token
  // has to be nonzero.
  ASSERT_NE(block, 0u);
  // Recording changed nothing.
  EXPECT_EQ(device->State().renderStates[GFX_RS_ALPHABLENDENABLE], 0u);
  EXPECT_EQ(device->State().fvf, 0u);

  device->SetRenderState(GFX_RS_LIGHTING, 0);  // not in the block: Apply must leave it alone
  ASSERT_EQ(device->ApplyStateBlock(block), GFX_OK);
  EXPECT_EQ(device->State().renderStates[GFX_RS_ALPHABLENDENABLE], 1u);
  EXPECT_EQ(device->State().renderStates[GFX_RS_SRCBLEND], uint32_t(GFX_BLEND_SRCALPHA));
  EXPECT_EQ(device->State().stageStates[0][GFX_TSS_MAGFILTER], uint32_t(GFX_TEXF_LINEAR));
  EXPECT_EQ(device->State().fvf, kVertexFvf);
  EXPECT_EQ(device->State().renderStates[GFX_RS_LIGHTING], 0u);

  // Capture takes the current values of the block's states only; applying it later restores them.
  device->SetRenderState(GFX_RS_SRCBLEND, GFX_BLEND_ONE);
  ASSERT_EQ(device->CaptureStateBlock(block), GFX_OK);
  // Both states are changed after the capture, so the next Apply has something to restore. Source
  // blend returns to ONE, the captured value, while lighting stays at 1 because it was never
  // recorded.
  device->SetRenderState(GFX_RS_SRCBLEND, GFX_BLEND_ZERO);
  device->SetRenderState(GFX_RS_LIGHTING, 1);
  ASSERT_EQ(device->ApplyStateBlock(block), GFX_OK);
  EXPECT_EQ(device->State().renderStates[GFX_RS_SRCBLEND], uint32_t(GFX_BLEND_ONE));
  EXPECT_EQ(device->State().renderStates[GFX_RS_LIGHTING], 1u);

  EXPECT_EQ(device->LiveStateBlockCount(), 1u);
  EXPECT_EQ(device->DeleteStateBlock(block), GFX_OK);
  // The token is dead after deletion: applying it or deleting it a second time fails and the count
  // stays at 0.
  EXPECT_EQ(device->ApplyStateBlock(block), GFX_E_INVALIDCALL);
  EXPECT_EQ(device->DeleteStateBlock(block), GFX_E_INVALIDCALL);
  EXPECT_EQ(device->LiveStateBlockCount(), 0u);
}

// Recording cannot be nested, ended before it began, or mixed with a capture.
TEST_F(RecordingDeviceTest, StateBlockMisuse) {
  uint32_t token = 0;
  EXPECT_EQ(device->EndStateBlock(&token), GFX_E_INVALIDCALL);
  ASSERT_EQ(device->BeginStateBlock(), GFX_OK);
  EXPECT_EQ(device->BeginStateBlock(), GFX_E_INVALIDCALL);
  EXPECT_EQ(device->CaptureStateBlock(1), GFX_E_INVALIDCALL);
  // The refused calls in between must leave the recording open, otherwise this matching end would
  // fail too.
  EXPECT_EQ(device->EndStateBlock(&token), GFX_OK);
}

// A draw record is a snapshot: it copies the vertices used and the state at the time of the call,
// so later changes to the buffer or the device need not be considered when reading it.
TEST_F(RecordingDeviceTest, DrawRecordKeepsVerticesAndState) {
  auto vb = MakeBuffer(6);
  Fill(vb.Get(), 0, 6, 10.0f);
  device->SetVertexShader(kVertexFvf);
  device->SetStreamSource(0, vb.Get(), sizeof(SVertex));
  device->SetRenderState(GFX_RS_ALPHABLENDENABLE, 1);
  ASSERT_EQ(device->BeginScene(), GFX_OK);
  // One triangle starting at vertex 3 uses buffer vertices 3, 4 and 5. In the record they are
  // numbered from 0 again.
  ASSERT_EQ(device->DrawPrimitive(GFX_PT_TRIANGLELIST, 3, 1), GFX_OK);
  ASSERT_EQ(device->EndScene(), GFX_OK);
  ASSERT_EQ(device->Draws().size(), 1u);
  const SGfxDrawRecord& d = device->Draws()[0];
  EXPECT_EQ(d.vertexCount, 3u);
  EXPECT_EQ(d.firstVertex, 3u);
  EXPECT_EQ(d.stride, 24u);
  EXPECT_FLOAT_EQ(d.VertexFloat(0, 0), 13.0f);  // vertex 3 of the buffer
  EXPECT_FLOAT_EQ(d.VertexFloat(2, 0), 15.0f);
  // Vertex 1 of the draw is vertex 4 of the buffer, whose color was filled as 0xFF000000 | 4. The
  // second argument is a byte offset into the vertex.
  EXPECT_EQ(d.VertexDword(1, 12), 0xFF000004u);
  EXPECT_EQ(d.state.renderStates[GFX_RS_ALPHABLENDENABLE], 1u);
  EXPECT_EQ(d.state.streams[0].Id(), CRecordingDevice::IdOf(vb.Get()));
}

// Each step breaks one rule while the rest of the setup stays valid, so a refusal has a single
// possible cause. The order matters: scene, lock and stride state are carried from one step to the
// next.
TEST_F(RecordingDeviceTest, DrawMistakesAreRejected) {
  auto vb = MakeBuffer(6);
  device->SetVertexShader(kVertexFvf);
  device->SetStreamSource(0, vb.Get(), sizeof(SVertex));
  // Outside a scene.
  EXPECT_EQ(device->DrawPrimitive(GFX_PT_TRIANGLELIST, 0, 1), GFX_E_INVALIDCALL);
  ASSERT_EQ(device->BeginScene(), GFX_OK);
  // Scenes do not nest, and the refused second BeginScene leaves the first one open for the draws
  // below.
  EXPECT_EQ(device->BeginScene(), GFX_E_INVALIDCALL);
  // Beyond the buffer: 6 vertices hold two triangles, starting at 1 needs 7.
  EXPECT_EQ(device->DrawPrimitive(GFX_PT_TRIANGLELIST, 1, 2), GFX_E_INVALIDCALL);
  // Two triangles from vertex 0 use all 6 vertices, the largest draw the buffer allows.
  EXPECT_EQ(device->DrawPrimitive(GFX_PT_TRIANGLELIST, 0, 2), GFX_OK);
  // From a locked buffer.
  uint8_t* p = nullptr;
  ASSERT_EQ(vb->Lock(0, 0, &p, 0), GFX_OK);
  // A buffer can be locked once at a time, and the failed second lock does not disturb the first:
  // one Unlock then succeeds and another is refused.
  EXPECT_EQ(vb->Lock(0, 0, &p, 0), GFX_E_INVALIDCALL);
  EXPECT_EQ(device->DrawPrimitive(GFX_PT_TRIANGLELIST, 0, 1), GFX_E_INVALIDCALL);
  ASSERT_EQ(vb->Unlock(), GFX_OK);
  EXPECT_EQ(vb->Unlock(), GFX_E_INVALIDCALL);
  // A stride that does not match the vertex format.
  device->SetStreamSource(0, vb.Get(), 20);
  EXPECT_EQ(device->DrawPrimitive(GFX_PT_TRIANGLELIST, 0, 1), GFX_E_INVALIDCALL);
  // Present inside a scene.
  EXPECT_EQ(device->Present(), GFX_E_INVALIDCALL);
  ASSERT_EQ(device->EndScene(), GFX_OK);
  EXPECT_EQ(device->EndScene(), GFX_E_INVALIDCALL);
  // Refused draws leave no record, so only the two-triangle draw counts.
  EXPECT_EQ(device->Draws().size(), 1u);
}

// The buffer holds 3072 vertices of 24 bytes, 73728 bytes in all, so 36864 is the start of its
// second half. A size of 0 means everything from the offset to the end.
TEST_F(RecordingDeviceTest, LockRangesAndFlagsAreLogged) {
  // The bubble pattern: whole buffer first, then ranges with no-overwrite.
  auto vb = MakeBuffer(1536 * 2, GFX_USAGE_WRITEONLY | GFX_USAGE_DYNAMIC, GFX_POOL_DEFAULT);
  uint8_t* p = nullptr;
  struct {
    // For the wrapping row, 0xFFFFFFF0 + 32 is 0x10 in 32 bits, which would look like a small
    // range near the start if the sum were compared with the buffer size.
    uint32_t offset, size, flags;
    GfxResult result;
  } cases[] = {
      {0, 0, 0, GFX_OK},
      {36864, 36864, GFX_LOCK_NOOVERWRITE, GFX_OK},
      {73728, 0, GFX_LOCK_DISCARD, GFX_E_INVALIDCALL},  // offset at the end: nothing left to lock
      {36864, 36865, 0, GFX_E_INVALIDCALL},             // one byte beyond the end
      {0xFFFFFFF0u, 32, 0, GFX_E_INVALIDCALL},          // offset + size wraps around
  };
  for (auto& c : cases) {
    EXPECT_EQ(vb->Lock(c.offset, c.size, &p, c.flags), c.result) << c.offset << "+" << c.size;
    // A refused lock leaves the buffer unlocked, so only a successful one is paired with an
    // Unlock.
    if (c.result == GFX_OK) vb->Unlock();
  }
  // The log mixes all kinds of calls, so the locks are picked out first. Failed locks are logged
  // with their result as well, which is why all five rows appear.
  std::vector<SGfxCall> locks;
  for (const SGfxCall& call : device->Calls())
    if (call.op == GFXCALL_VB_LOCK) locks.push_back(call);
  ASSERT_EQ(locks.size(), 5u);
  // For a vertex buffer lock, argument 1 is the offset and argument 3 the flags.
  EXPECT_EQ(locks[1].args[1], 36864u);
  EXPECT_EQ(locks[1].args[3], GFX_LOCK_NOOVERWRITE);
  EXPECT_EQ(locks[2].result, GFX_E_INVALIDCALL);
}

// The arguments after the primitive type are the lowest index, the number of vertices in the
// declared range, the first index and the primitive count. Both the declared vertex range and the
// stretch of the index buffer are checked.
TEST_F(RecordingDeviceTest, IndexedDrawChecksIndexRange) {
  auto vb = MakeBuffer(4);
  CGfxPtr<IGfxIndexBuffer> ib;
  // The size is in bytes: 12 bytes hold six 16-bit indices, exactly two triangles.
  ASSERT_EQ(device->CreateIndexBuffer(12, 0, GFX_FMT_INDEX16, GFX_POOL_MANAGED, ib.Out()), GFX_OK);
  uint8_t* p = nullptr;
  ASSERT_EQ(ib->Lock(0, 0, &p, 0), GFX_OK);
  const uint16_t indices[6] = {0, 1, 2, 2, 1, 3};
  std::memcpy(p, indices, sizeof indices);
  ib->Unlock();
  device->SetVertexShader(kVertexFvf);
  device->SetStreamSource(0, vb.Get(), sizeof(SVertex));
  device->SetIndices(ib.Get(), 0);
  device->BeginScene();
  // Indices 0 to 3 fit the declared range of 4 vertices, and two triangles use all six entries.
  EXPECT_EQ(device->DrawIndexedPrimitive(GFX_PT_TRIANGLELIST, 0, 4, 0, 2), GFX_OK);
  // Index 3 lies outside a declared range of 3 vertices.
  EXPECT_EQ(device->DrawIndexedPrimitive(GFX_PT_TRIANGLELIST, 0, 3, 0, 2), GFX_E_INVALIDCALL);
  // Six indices from index 3 run past the buffer.
  EXPECT_EQ(device->DrawIndexedPrimitive(GFX_PT_TRIANGLELIST, 0, 4, 3, 2), GFX_E_INVALIDCALL);
  device->EndScene();
  ASSERT_EQ(device->Draws().size(), 1u);
  // The record widens the 16-bit indices to 32 bits, so a comparison needs no knowledge of the
  // buffer's format.
  EXPECT_EQ(device->Draws()[0].indices, (std::vector<uint32_t>{0, 1, 2, 2, 1, 3}));
}

// Without the draw data the same draws are recorded with their counts and state, but hold no copies;
// the range checks of the call itself still reject a draw past the buffers.
TEST_F(RecordingDeviceTest, DrawsWithoutTheirDataKeepCountsAndChecks) {
  auto vb = MakeBuffer(4);
  CGfxPtr<IGfxIndexBuffer> ib;
  ASSERT_EQ(device->CreateIndexBuffer(12, 0, GFX_FMT_INDEX16, GFX_POOL_MANAGED, ib.Out()), GFX_OK);
  device->SetVertexShader(kVertexFvf);
  device->SetStreamSource(0, vb.Get(), sizeof(SVertex));
  device->SetIndices(ib.Get(), 0);
  device->SetRenderState(GFX_RS_ALPHABLENDENABLE, 1);
  // The switch affects draws made after it and can be turned during a scene; the third accepted
  // draw below shows copies coming back.
  device->KeepDrawData(false);
  device->BeginScene();
  EXPECT_EQ(device->DrawIndexedPrimitive(GFX_PT_TRIANGLELIST, 0, 4, 0, 2), GFX_OK);
  EXPECT_EQ(device->DrawIndexedPrimitive(GFX_PT_TRIANGLELIST, 0, 4, 3, 2), GFX_E_INVALIDCALL);
  // With 4 vertices, a triangle from vertex 1 uses 1 to 3 and fits, while one from vertex 2 would
  // need vertex 4.
  EXPECT_EQ(device->DrawPrimitive(GFX_PT_TRIANGLELIST, 1, 1), GFX_OK);
  EXPECT_EQ(device->DrawPrimitive(GFX_PT_TRIANGLELIST, 2, 1), GFX_E_INVALIDCALL);
  device->KeepDrawData(true);
  EXPECT_EQ(device->DrawPrimitive(GFX_PT_TRIANGLELIST, 1, 1), GFX_OK);
  device->EndScene();
  ASSERT_EQ(device->Draws().size(), 3u);
  for (size_t i = 0; i < 2; ++i) {
    const SGfxDrawRecord& d = device->Draws()[i];
    // The indexed draw came first with 2 primitives, then the plain one with 1, so 2 - i gives the
    // expected count.
    EXPECT_EQ(d.primitiveCount, 2u - i) << i;
    EXPECT_TRUE(d.vertices.empty()) << i;
    EXPECT_TRUE(d.indices.empty()) << i;
    EXPECT_EQ(d.state.renderStates[GFX_RS_ALPHABLENDENABLE], 1u) << i;
  }
  // The copy covers just the vertices drawn, 3 x 24 = 72 bytes, not the whole buffer.
  EXPECT_EQ(device->Draws()[2].vertices.size(), 3 * sizeof(SVertex));
}

// Drawing from user memory leaves stream 0 without a buffer, as in Direct3D 8. Code that mixes
// both ways of drawing has to set the stream again afterwards.
TEST_F(RecordingDeviceTest, DrawPrimitiveUpUnbindsStreamZero) {
  auto vb = MakeBuffer(3);
  device->SetVertexShader(kVertexFvf);
  device->SetStreamSource(0, vb.Get(), sizeof(SVertex));
  SVertex tri[3] = {{1, 2, 3, 0xFFFF0000u, 0, 0}, {4, 5, 6, 0, 0, 0}, {7, 8, 9, 0, 0, 0}};
  device->BeginScene();
  ASSERT_EQ(device->DrawPrimitiveUP(GFX_PT_TRIANGLELIST, 1, tri, sizeof(SVertex)), GFX_OK);
  // The buffer itself still holds enough vertices; the draw fails because it is no longer bound.
  EXPECT_EQ(device->DrawPrimitive(GFX_PT_TRIANGLELIST, 0, 1), GFX_E_INVALIDCALL);
  device->EndScene();
  ASSERT_EQ(device->Draws().size(), 1u);
  // Byte offset 8 is z, which is 9 in the third vertex.
  EXPECT_FLOAT_EQ(device->Draws()[0].VertexFloat(2, 8), 9.0f);
  EXPECT_EQ(device->Draws()[0].VertexDword(0, 12), 0xFFFF0000u);
}

// Resources in the default pool must be released before a reset, while managed ones survive it.
// The first Reset fails because the test still holds `dynamic`.
TEST_F(RecordingDeviceTest, ResetFailsWhileDefaultPoolResourcesAreHeld) {
  auto dynamic = MakeBuffer(4, GFX_USAGE_DYNAMIC | GFX_USAGE_WRITEONLY, GFX_POOL_DEFAULT);
  auto managed = MakeBuffer(4);
  device->SetRenderState(GFX_RS_LIGHTING, 0);
  SGfxPresentParameters pp = device->PresentParameters();
  // The changed width makes the successful reset visible in the parameters and in the default
  // viewport.
  pp.BackBufferWidth = 80;
  EXPECT_EQ(device->Reset(&pp), GFX_E_INVALIDCALL);
  // Bound to the device (not held by the program) does not count.
  device->SetStreamSource(0, dynamic.Get(), sizeof(SVertex));
  // This is the smart pointer's Reset, which drops the test's reference; the next line calls the
  // device's Reset.
  dynamic.Reset();
  ASSERT_EQ(device->Reset(&pp), GFX_OK);
  EXPECT_EQ(device->PresentParameters().BackBufferWidth, 80u);
  // A reset restores every default and unbinds everything.
  EXPECT_EQ(device->State().renderStates[GFX_RS_LIGHTING], 1u);
  EXPECT_EQ(device->State().streams[0].Get(), nullptr);
  EXPECT_EQ(device->State().viewport.Width, 80u);
  EXPECT_EQ(device->LiveObjectCount(), 1u);  // the managed buffer
}

// A device goes from lost to not-reset and then back to working. While it is lost even Reset is
// refused; it helps only once the level reads not-reset, and its success restores the normal state
// without a further SetCooperativeState.
TEST_F(RecordingDeviceTest, LostDeviceCycle) {
  device->SetCooperativeState(GFX_E_DEVICELOST);
  EXPECT_EQ(device->TestCooperativeLevel(), GFX_E_DEVICELOST);
  EXPECT_EQ(device->Present(), GFX_E_DEVICELOST);
  SGfxPresentParameters pp = device->PresentParameters();
  EXPECT_EQ(device->Reset(&pp), GFX_E_DEVICELOST);
  device->SetCooperativeState(GFX_E_DEVICENOTRESET);
  EXPECT_EQ(device->TestCooperativeLevel(), GFX_E_DEVICENOTRESET);
  EXPECT_EQ(device->Reset(&pp), GFX_OK);
  EXPECT_EQ(device->TestCooperativeLevel(), GFX_OK);
  EXPECT_EQ(device->Present(), GFX_OK);
  // The Present refused while the device was lost is not counted.
  EXPECT_EQ(device->PresentCount(), 1u);
}

// Injected failures are tied to one kind of call and used up one by one, after which the call
// works normally again.
TEST_F(RecordingDeviceTest, FailNextInjectsErrors) {
  // Two failures are armed, so the third creation succeeds.
  device->FailNext(GFXCALL_CREATETEXTURE, GFX_E_OUTOFVIDEOMEMORY, 2);
  CGfxPtr<IGfxTexture> t;
  EXPECT_EQ(device->CreateTexture(8, 8, 1, 0, GFX_FMT_A8R8G8B8, GFX_POOL_MANAGED, t.Out()), GFX_E_OUTOFVIDEOMEMORY);
  EXPECT_EQ(device->CreateTexture(8, 8, 1, 0, GFX_FMT_A8R8G8B8, GFX_POOL_MANAGED, t.Out()), GFX_E_OUTOFVIDEOMEMORY);
  // A failed creation leaves the output pointer empty.
  EXPECT_FALSE(t);
  EXPECT_EQ(device->CreateTexture(8, 8, 1, 0, GFX_FMT_A8R8G8B8, GFX_POOL_MANAGED, t.Out()), GFX_OK);
  EXPECT_TRUE(t);
  // Without a count a single failure is armed, as the second Reset below shows.
  device->FailNext(GFXCALL_RESET, GFX_E_OUTOFVIDEOMEMORY);
  SGfxPresentParameters pp = device->PresentParameters();
  EXPECT_EQ(device->Reset(&pp), GFX_E_OUTOFVIDEOMEMORY);
  EXPECT_EQ(device->Reset(&pp), GFX_OK);
}

// Covers the mip chain, the placement of locked rectangles, and the ban on drawing with a locked
// texture.
TEST_F(RecordingDeviceTest, TexturesKeepTheirPixelsAndLevels) {
  CGfxPtr<IGfxTexture> t;
  // A level count of 0 asks for the full chain down to 1 x 1; a side that reaches 1 stays there
  // while the other keeps halving.
  ASSERT_EQ(device->CreateTexture(16, 4, 0, 0, GFX_FMT_A8R8G8B8, GFX_POOL_MANAGED, t.Out()), GFX_OK);
  EXPECT_EQ(t->GetLevelCount(), 5u);  // 16x4, 8x2, 4x1, 2x1, 1x1
  SGfxSurfaceDesc desc{};
  ASSERT_EQ(t->GetLevelDesc(2, &desc), GFX_OK);
  EXPECT_EQ(desc.Width, 4u);
  EXPECT_EQ(desc.Height, 1u);
  EXPECT_EQ(desc.Pool, GFX_POOL_MANAGED);
  // Five levels are numbered 0 to 4, so 5 is the first invalid one.
  EXPECT_EQ(t->GetLevelDesc(5, &desc), GFX_E_INVALIDCALL);
  SGfxLockedRect lr{};
  SGfxRect r{1, 2, 3, 4};
  // The returned pointer addresses the rectangle's top left pixel, here x 1, y 2, but the pitch is
  // still that of the whole level: 16 pixels x 4 bytes = 64.
  ASSERT_EQ(t->LockRect(0, &lr, &r, 0), GFX_OK);
  EXPECT_EQ(lr.Pitch, 64);
  *static_cast<uint32_t*>(lr.pBits) = 0x12345678u;
  ASSERT_EQ(t->UnlockRect(0), GFX_OK);
  ASSERT_EQ(t->LockRect(0, &lr, nullptr, GFX_LOCK_READONLY), GFX_OK);
  // Read through a lock of the whole level, the pixel is found at row 2, column 1, element 33. The
  // level stays locked on purpose for the draw below.
  EXPECT_EQ(static_cast<uint32_t*>(lr.pBits)[2 * 16 + 1], 0x12345678u);
  // A texture with a locked level cannot be drawn with.
  device->SetTexture(0, t.Get());
  auto vb = MakeBuffer(3);
  device->SetVertexShader(kVertexFvf);
  device->SetStreamSource(0, vb.Get(), sizeof(SVertex));
  device->BeginScene();
  EXPECT_EQ(device->DrawPrimitive(GFX_PT_TRIANGLELIST, 0, 1), GFX_E_INVALIDCALL);
  t->UnlockRect(0);
  EXPECT_EQ(device->DrawPrimitive(GFX_PT_TRIANGLELIST, 0, 1), GFX_OK);
  device->EndScene();
  // The right edge is exclusive, so 16 would still fit and 17 is one pixel too wide.
  SGfxRect outside{0, 0, 17, 1};
  EXPECT_EQ(t->LockRect(0, &lr, &outside, 0), GFX_E_INVALIDCALL);
}

// Clears the target in two steps and copies it to an image surface to read the pixels. Passing no
// rectangles means the whole area, both for Clear and for CopyRects.
TEST_F(RecordingDeviceTest, ClearAndReadBackThroughCopyRects) {
  SGfxRect corner{0, 0, 8, 8};
  ASSERT_EQ(device->Clear(0, nullptr, GFX_CLEAR_TARGET | GFX_CLEAR_ZBUFFER, 0xFF102030u, 1.0f, 0), GFX_OK);
  ASSERT_EQ(device->Clear(1, &corner, GFX_CLEAR_TARGET, 0xFFFF0000u, 1.0f, 0), GFX_OK);
  CGfxPtr<IGfxSurface> back, copy;
  ASSERT_EQ(device->GetBackBuffer(0, back.Out()), GFX_OK);
  ASSERT_EQ(device->CreateImageSurface(64, 48, GFX_FMT_X8R8G8B8, copy.Out()), GFX_OK);
  ASSERT_EQ(device->CopyRects(back.Get(), nullptr, 0, copy.Get(), nullptr), GFX_OK);
  SGfxLockedRect lr{};
  ASSERT_EQ(copy->LockRect(&lr, nullptr, GFX_LOCK_READONLY), GFX_OK);
  // Pitch counts bytes, so it is divided by the 4 bytes of a pixel before it is used as an element
  // index.
  auto pixel = [&](int x, int y) { return static_cast<uint32_t*>(lr.pBits)[y * (lr.Pitch / 4) + x]; };
  // The corner rectangle excludes its right and bottom edges: pixel 7, 7 is the last red one and
  // 8, 8 already shows the first clear.
  EXPECT_EQ(pixel(7, 7), 0xFFFF0000u);
  EXPECT_EQ(pixel(8, 8), 0xFF102030u);
  EXPECT_EQ(pixel(63, 47), 0xFF102030u);
  copy->UnlockRect();
  // Rectangles that do not fit, and surfaces of different formats, are refused.
  CGfxPtr<IGfxSurface> small, other;
  ASSERT_EQ(device->CreateImageSurface(8, 8, GFX_FMT_X8R8G8B8, small.Out()), GFX_OK);
  ASSERT_EQ(device->CreateImageSurface(64, 48, GFX_FMT_R5G6B5, other.Out()), GFX_OK);
  EXPECT_EQ(device->CopyRects(back.Get(), nullptr, 0, small.Get(), nullptr), GFX_E_INVALIDCALL);
  EXPECT_EQ(device->CopyRects(back.Get(), nullptr, 0, other.Get(), nullptr), GFX_E_INVALIDCALL);
  // The source spans 12 - 4 = 8 pixels each way and fills the small surface exactly, so this copy
  // is accepted where the full-size one was not.
  SGfxRect src{4, 4, 12, 12};
  SGfxPoint at{0, 0};
  EXPECT_EQ(device->CopyRects(back.Get(), &src, 1, small.Get(), &at), GFX_OK);
}

// The image must have an alpha channel, and the hot spot must be a pixel of it: in a 32 pixel wide
// image x runs from 0 to 31, so 32 is refused.
TEST_F(RecordingDeviceTest, CursorNeedsAnArgbImageWithTheHotSpotInside) {
  CGfxPtr<IGfxSurface> rgb, argb;
  ASSERT_EQ(device->CreateImageSurface(32, 32, GFX_FMT_X8R8G8B8, rgb.Out()), GFX_OK);
  ASSERT_EQ(device->CreateImageSurface(32, 32, GFX_FMT_A8R8G8B8, argb.Out()), GFX_OK);
  EXPECT_EQ(device->SetCursorProperties(0, 0, rgb.Get()), GFX_E_INVALIDCALL);
  EXPECT_EQ(device->SetCursorProperties(32, 0, argb.Get()), GFX_E_INVALIDCALL);
  EXPECT_EQ(device->SetCursorProperties(3, 4, argb.Get()), GFX_OK);
  // ShowCursor returns the visibility before the call, so the first call reports hidden and the
  // second reports shown.
  EXPECT_FALSE(device->ShowCursor(true));
  EXPECT_TRUE(device->ShowCursor(true));
  device->SetCursorPosition(100, -5, GFX_CURSOR_IMMEDIATE_UPDATE);
  EXPECT_EQ(device->Cursor().hotY, 4u);
  EXPECT_EQ(device->Cursor().y, -5);
  EXPECT_EQ(device->Cursor().image.Id(), CRecordingDevice::IdOf(argb.Get()));
  // The device keeps the image alive after the program released it.
  argb.Reset();
  EXPECT_NE(device->Cursor().image.Get(), nullptr);
}

// Separates two kinds of hold: references owned by the program, which LiveObjectCount reports as
// leaks, and bindings in the device, which keep an object usable without counting.
TEST_F(RecordingDeviceTest, ReferenceCountsAndLeaks) {
  CGfxPtr<IGfxTexture> t;
  ASSERT_EQ(device->CreateTexture(4, 4, 2, 0, GFX_FMT_X8R8G8B8, GFX_POOL_MANAGED, t.Out()), GFX_OK);
  EXPECT_EQ(device->LiveObjectCount(), 1u);
  CGfxPtr<IGfxSurface> level;
  // A level surface holds a reference on its texture, so the texture lives on until both the
  // texture pointer and the level pointer are gone.
  ASSERT_EQ(t->GetSurfaceLevel(1, level.Out()), GFX_OK);
  EXPECT_EQ(t->AddRef(), 3u);  // creation, level surface, this call
  EXPECT_EQ(t->Release(), 2u);
  device->SetTexture(0, t.Get());
  t.Reset();
  level.Reset();
  EXPECT_EQ(device->LiveObjectCount(), 0u);
  // Still drawable through the binding; unbinding frees it.
  EXPECT_NE(device->State().textures[0].Get(), nullptr);
  device->SetTexture(0, nullptr);
  EXPECT_EQ(device->State().textures[0].Get(), nullptr);
  // Objects of another device are refused.
  CGfxPtr<CRecordingDevice> other(new CRecordingDevice(GfxTypicalCaps(GFX_DEVTYPE_HAL), {}, 0, {640, 480, 60, GFX_FMT_R5G6B5}));
  CGfxPtr<IGfxTexture> foreign;
  ASSERT_EQ(other->CreateTexture(4, 4, 1, 0, GFX_FMT_X8R8G8B8, GFX_POOL_MANAGED, foreign.Out()), GFX_OK);
  // An object can be bound only on the device that created it, even when its format would suit
  // both.
  EXPECT_EQ(device->SetTexture(0, foreign.Get()), GFX_E_INVALIDCALL);
}

TEST_F(RecordingDeviceTest, ObjectsOutliveTheirDevice) {
  CGfxPtr<IGfxVertexBuffer> vb = MakeBuffer(3);
  // Drops the test's last reference to the device while the buffer is still held, so the buffer
  // must not reach back into the device when it is locked.
  device.Reset();
  uint8_t* p = nullptr;
  EXPECT_EQ(vb->Lock(0, 0, &p, 0), GFX_OK);  // memory still valid, nothing logged anywhere
  EXPECT_EQ(vb->Unlock(), GFX_OK);
}

// Answers come from the description given to the system. NOTAVAILABLE means a well-formed question
// with a negative answer, while INVALIDCALL marks a question that makes no sense, such as an
// adapter that does not exist.
TEST(RecordingSystem, ChecksFollowTheDescription) {
  SGfxSystemDesc desc;
  desc.adapters.push_back(GfxTypicalAdapter());
  // The restriction is put on the HAL entry alone, so the same depth format still matches on the
  // reference device below.
  desc.adapters[0].hal.unmatchedDepthFormats = {GFX_FMT_D24S8};
  CGfxPtr<CRecordingSystem> sys(new CRecordingSystem(desc));
  EXPECT_EQ(sys->GetAdapterCount(), 1u);
  EXPECT_EQ(sys->GetAdapterModeCount(0), 16u);
  EXPECT_EQ(sys->CheckDeviceType(0, GFX_DEVTYPE_HAL, GFX_FMT_R5G6B5, GFX_FMT_R5G6B5, false), GFX_OK);
  // The last argument asks for windowed use, and with it the same pair of 16-bit formats is
  // refused.
  EXPECT_EQ(sys->CheckDeviceType(0, GFX_DEVTYPE_HAL, GFX_FMT_R5G6B5, GFX_FMT_R5G6B5, true), GFX_E_NOTAVAILABLE);
  EXPECT_EQ(sys->CheckDeviceType(0, GFX_DEVTYPE_HAL, GFX_FMT_R8G8B8, GFX_FMT_R8G8B8, false), GFX_E_NOTAVAILABLE);
  EXPECT_EQ(sys->CheckDeviceType(1, GFX_DEVTYPE_HAL, GFX_FMT_R5G6B5, GFX_FMT_R5G6B5, false), GFX_E_INVALIDCALL);
  EXPECT_EQ(sys->CheckDeviceFormat(0, GFX_DEVTYPE_HAL, GFX_FMT_X8R8G8B8, GFX_USAGE_DEPTHSTENCIL, GFX_RTYPE_SURFACE,
                                   GFX_FMT_D32),
            GFX_E_NOTAVAILABLE);
  EXPECT_EQ(sys->CheckDepthStencilMatch(0, GFX_DEVTYPE_HAL, GFX_FMT_X8R8G8B8, GFX_FMT_X8R8G8B8, GFX_FMT_D24S8),
            GFX_E_NOTAVAILABLE);
  EXPECT_EQ(sys->CheckDepthStencilMatch(0, GFX_DEVTYPE_REF, GFX_FMT_X8R8G8B8, GFX_FMT_X8R8G8B8, GFX_FMT_D24S8), GFX_OK);
  // The description stays editable after construction, and later queries follow the change.
  sys->Desc().adapters[0].desktopModeFails = true;
  SGfxDisplayMode mode{};
  EXPECT_TRUE(GfxFailed(sys->GetAdapterDisplayMode(0, &mode)));
}

// Each refused row differs from an acceptable request in one respect, so the table shows which
// check answers it.
TEST(RecordingSystem, CreateDeviceValidatesLikeDirect3D) {
  SGfxSystemDesc desc;
  desc.adapters.push_back(GfxTypicalAdapter());
  // The pure-device capability is removed from the HAL only. The reference device keeps it, which
  // lets the windowed row ask for it and succeed.
  desc.adapters[0].hal.caps.DevCaps &= ~GFX_DEVCAPS_PUREDEVICE;
  CGfxPtr<CRecordingSystem> sys(new CRecordingSystem(desc));
  GfxWindow window = reinterpret_cast<GfxWindow>(0x1234);
  SGfxPresentParameters full;
  full.Windowed = 0;
  full.BackBufferWidth = 800;
  full.BackBufferHeight = 600;
  full.BackBufferFormat = GFX_FMT_R5G6B5;
  full.EnableAutoDepthStencil = 1;
  full.AutoDepthStencilFormat = GFX_FMT_D16;
  // Copied from the valid full-screen parameters with one field changed: 1280 x 600 is not a mode
  // of the adapter.
  SGfxPresentParameters noMode = full;
  noMode.BackBufferWidth = 1280;
  SGfxPresentParameters badDepth = full;
  badDepth.AutoDepthStencilFormat = GFX_FMT_D32;
  SGfxPresentParameters windowed;
  windowed.hDeviceWindow = window;
  // Exactly one of the three vertex processing flags has to be given, and the pure flag is
  // accepted only beside the hardware one.
  constexpr uint32_t SW = GFX_CREATE_SOFTWARE_VERTEXPROCESSING, HW = GFX_CREATE_HARDWARE_VERTEXPROCESSING,
                     MIXED = GFX_CREATE_MIXED_VERTEXPROCESSING, PURE = GFX_CREATE_PUREDEVICE;
  struct {
    const char* what;
    GfxDevType type;
    uint32_t behavior;
    SGfxPresentParameters params;
    GfxResult result;
  } cases[] = {
      {"full screen mode", GFX_DEVTYPE_HAL, MIXED, full, GFX_OK},
      {"no such mode", GFX_DEVTYPE_HAL, SW, noMode, GFX_E_INVALIDCALL},
      {"depth format missing", GFX_DEVTYPE_HAL, SW, badDepth, GFX_E_INVALIDCALL},
      {"two vertex processings", GFX_DEVTYPE_HAL, SW | HW, full, GFX_E_INVALIDCALL},
      {"no vertex processing", GFX_DEVTYPE_HAL, 0, full, GFX_E_INVALIDCALL},
      {"pure device not offered", GFX_DEVTYPE_HAL, HW | PURE, full, GFX_E_INVALIDCALL},
      {"pure needs hardware", GFX_DEVTYPE_REF, MIXED | PURE, full, GFX_E_INVALIDCALL},
      {"windowed", GFX_DEVTYPE_REF, HW | PURE, windowed, GFX_OK},
  };
  // Holds the latest device created, since `dev` releases its own at the end of each pass.
  // LastDevice does not keep a device alive, as the check after kept.Reset() shows.
  CGfxPtr<IGfxDevice> kept;
  for (auto& c : cases) {
    CGfxPtr<IGfxDevice> dev;
    // Parameters are passed by a pointer that may be written through, so each row works on its own
    // copy.
    SGfxPresentParameters pp = c.params;
    EXPECT_EQ(sys->CreateDevice(0, c.type, window, c.behavior, &pp, dev.Out()), c.result) << c.what;
    EXPECT_EQ(bool(dev), c.result == GFX_OK) << c.what;
    if (dev) kept = dev;
  }
  // A windowed device takes the desktop format for an unknown back-buffer format.
  ASSERT_NE(sys->LastDevice(), nullptr);
  EXPECT_EQ(sys->LastDevice()->PresentParameters().BackBufferFormat, GFX_FMT_X8R8G8B8);
  // The windowed row is the last one that succeeds, hence its flags.
  EXPECT_EQ(sys->LastDevice()->BehaviorFlags(), HW | PURE);
  kept.Reset();
  EXPECT_EQ(sys->LastDevice(), nullptr);
  // Refused creations are logged as well, so the log has one entry for each row.
  EXPECT_EQ(sys->CreateDeviceCalls().size(), std::size(cases));
  // Injected failures come first.
  sys->Desc().adapters[0].hal.createResult = GFX_E_OUTOFVIDEOMEMORY;
  // One failure is armed: the first creation below gets the injected error and the same request
  // then succeeds.
  sys->Desc().adapters[0].hal.createFailures = 1;
  CGfxPtr<IGfxDevice> dev;
  SGfxPresentParameters pp = full;
  EXPECT_EQ(sys->CreateDevice(0, GFX_DEVTYPE_HAL, window, SW, &pp, dev.Out()), GFX_E_OUTOFVIDEOMEMORY);
  // The parameters are set afresh so that the retry does not depend on what the failed call left
  // in them.
  pp = full;
  EXPECT_EQ(sys->CreateDevice(0, GFX_DEVTYPE_HAL, window, SW, &pp, dev.Out()), GFX_OK);
}

}  // namespace
