/*
 * Checks a mesh model against a recording device: which draws it issues and in what order, which
 * vertices a lock hands out, and what stays cached. The models are built from a list with one
 * material number per face, then an alpha and a texture name per material. Cloning makes the
 * render mesh that Draw needs, and the device's log then shows the calls with the state they were
 * made under. Some tests edit vertices through a lock, to tell the source mesh from the render
 * copy.
 */
#include <cstring>

#include "mesh/VertexFormat.h"
#include "platform/Random.h"
#include "tests/unit/mesh_model/ModelFixture.h"

namespace {

using model_test::ModelFixture;

struct DrawSeen {
  uint32_t startIndex, primitives;
  float alpha;
  uint32_t texture;
};

// Flattens the log to the values the tests compare: alpha is that of the diffuse colour, texture
// the id bound to stage 0.
std::vector<DrawSeen> Seen(const CRecordingDevice& device)
{
  std::vector<DrawSeen> seen;
  for (const SGfxDrawRecord& d : device.Draws())
    seen.push_back({d.startIndex, d.primitiveCount, d.state.material.Diffuse.a, d.state.TextureId(0)});
  return seen;
}

using MeshModelDraw = ModelFixture;

TEST_F(MeshModelDraw, OpaqueThenTranslucentPassWithStates)
{
  // Preloaded in lower case but named in mixed case by the model, so finding them also shows that
  // case is ignored.
  Preload("body.tga");
  Preload("fin-mo1.bmp");
  // Faces by material 1, 0, 2, 0: after the sort material 0 has faces 0-1, material 1 face 2,
  // material 2 face 3.
  auto model = Model(Data({1, 0, 2, 0}, {1.0f, 0.5f, 1.0f}, {"Body.TGA", "fin-MO1.bmp", ""}));
  ASSERT_EQ(model->Subsets().size(), 3u);
  ASSERT_EQ(model->CloneRenderMesh(device.Get(), Fvf::RenderMesh), GFX_OK);
  const uint32_t body = CRecordingDevice::IdOf(model->Texture(0));
  const uint32_t fin = CRecordingDevice::IdOf(model->Texture(1));
  ASSERT_NE(body, 0u);
  ASSERT_NE(fin, 0u);
  EXPECT_EQ(model->Texture(2), nullptr);

  // Leaves only this frame's calls in the log.
  device->ClearLog();
  ASSERT_EQ(device->BeginScene(), GFX_OK);
  ASSERT_EQ(model->Draw(device.Get()), GFX_OK);
  device->EndScene();

  const std::vector<DrawSeen> seen = Seen(*device);
  ASSERT_EQ(seen.size(), 3u);
  // Opaque: material 0 (faces 0-1), material 2 (face 3) untextured; then translucent material 1.
  EXPECT_EQ(seen[0].startIndex, 0u);
  EXPECT_EQ(seen[0].primitives, 2u);
  EXPECT_EQ(seen[0].texture, body);
  // Three indices per face: face 3 starts at index 9 and face 2 at 6. Material 2 comes before
  // material 1 because its alpha is 1.
  EXPECT_EQ(seen[1].startIndex, 9u);
  // The draw before had the body texture on stage 0, so 0 here also shows that it does not leak
  // into an untextured subset.
  EXPECT_EQ(seen[1].texture, 0u);
  EXPECT_EQ(seen[2].startIndex, 6u);
  EXPECT_EQ(seen[2].primitives, 1u);
  EXPECT_FLOAT_EQ(seen[2].alpha, 0.5f);
  EXPECT_EQ(seen[2].texture, fin);
  for (const SGfxDrawRecord& d : device->Draws()) {
    EXPECT_EQ(d.fvf, Fvf::RenderMesh);
    // 24 bytes before the texture coordinates, then three pairs of floats, another 24.
    EXPECT_EQ(d.stride, 48u);
    EXPECT_EQ(d.type, GFX_PT_TRIANGLELIST);
    EXPECT_EQ(d.vertexCount, 6u); // the whole vertex range
  }
  // Materials come with ambient = diffuse.
  EXPECT_FLOAT_EQ(device->Draws()[0].state.material.Ambient.r, device->Draws()[0].state.material.Diffuse.r);
}

TEST_F(MeshModelDraw, PassesByAlphaAndEnabledFlag)
{
  // Both faces share one material, so there is one subset and at most one draw. The enabled flag
  // counts for opaque subsets and for drawing without materials, but not in the translucent pass.
  struct Case {
    const char* what;
    float alpha;
    bool enabled, withMaterials;
    size_t draws;
  } cases[] = {
      {"opaque once", 1.0f, true, true, 1},
      {"translucent once, in the second pass", 0.5f, true, true, 1},
      {"disabled opaque: not drawn", 1.0f, false, true, 0},
      {"disabled translucent: still drawn in the second pass", 0.5f, false, true, 1},
      {"without materials: one pass over enabled subsets", 0.5f, true, false, 1},
      {"without materials, disabled", 0.5f, false, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto model = Model(Data({0, 0}, {c.alpha}, {""}));
    model->drawWithMaterials = c.withMaterials;
    model->Subsets()[0].enabled = c.enabled;
    ASSERT_EQ(model->CloneRenderMesh(device.Get(), Fvf::RenderMesh), GFX_OK);
    // The device is shared by the cases, so each starts from an empty log.
    device->ClearLog();
    device->BeginScene();
    model->Draw(device.Get());
    device->EndScene();
    EXPECT_EQ(device->Draws().size(), c.draws);
    // One material is set per draw, and none at all when materials are off.
    EXPECT_EQ(device->CountCalls(GFXCALL_SETMATERIAL), c.withMaterials ? c.draws : 0u);
  }
}

TEST_F(MeshModelDraw, NoRenderMeshDrawsNothing)
{
  auto model = Model(Data({0}, {1.0f}, {""}));
  device->BeginScene();
  EXPECT_EQ(model->Draw(device.Get()), GFX_E_INVALIDCALL);
  device->EndScene();
  EXPECT_TRUE(device->Draws().empty());
  // Makes the next index buffer creation fail, to test a clone that breaks off halfway.
  device->FailNext(GFXCALL_CREATEINDEXBUFFER, GFX_E_OUTOFVIDEOMEMORY);
  EXPECT_EQ(model->CloneRenderMesh(device.Get(), Fvf::RenderMesh), GFX_E_OUTOFVIDEOMEMORY);
  EXPECT_FALSE(model->HasRenderMesh());
  // Whatever the failed clone had already created must be released again.
  EXPECT_EQ(device->LiveObjectCount(), 0u);
  EXPECT_EQ(model->CloneRenderMesh(device.Get(), 0x004), GFX_E_INVALIDCALL); // not a model layout
}

using MeshModelMeshes = ModelFixture;

TEST_F(MeshModelMeshes, LockSelectsSourceOrRenderMesh)
{
  auto model = Model(Data({0, 0}, {1.0f}, {""}));
  ASSERT_EQ(model->CloneRenderMesh(device.Get(), Fvf::RenderMesh), GFX_OK);
  EXPECT_EQ(model->VertexCount(), 4u);
  EXPECT_EQ(model->VertexFormat(), Fvf::RenderMesh);
  // Switches the format query and the lock from the render mesh to the source mesh.
  model->workOnSource = true;
  EXPECT_EQ(model->VertexFormat(), Fvf::SourceMesh);
  uint8_t* source = model->LockVertices();
  // The lock gives the model's own storage, so the write below changes the source directly.
  ASSERT_EQ(source, model->SourceVertices().data());
  const float moved = 7.5f;
  std::memcpy(source + 32 * 3, &moved, 4); // x of vertex 3 in the 32-byte source layout
  model->UnlockVertices();
  model->workOnSource = false;

  uint8_t* render = model->LockVertices();
  ASSERT_NE(render, nullptr);
  EXPECT_EQ(model->LockVertices(), nullptr); // already locked
  float x = 0;
  std::memcpy(&x, render + 48 * 3, 4);
  EXPECT_FLOAT_EQ(x, 1.0f); // the render mesh is a copy made before the edit
  model->UnlockVertices();

  // A rebuilt render mesh copies the edited source in the source's own layout.
  ASSERT_EQ(model->RebuildRenderMesh(device.Get()), GFX_OK);
  // The stride drops from 48 to 32 bytes, so vertex 3 is now at byte 96 instead of 144.
  EXPECT_EQ(model->VertexFormat(), Fvf::SourceMesh);
  render = model->LockVertices();
  std::memcpy(&x, render + 32 * 3, 4);
  EXPECT_FLOAT_EQ(x, moved);
  model->UnlockVertices();
  model->ReleaseRenderData();
  // workOnSource is off and the render mesh is gone, so there is nothing to lock.
  EXPECT_EQ(model->LockVertices(), nullptr);
  EXPECT_EQ(device->LiveObjectCount(), 0u);
}

TEST_F(MeshModelMeshes, BoundsAreCachedFromTheSource)
{
  auto model = Model(Data({0, 0}, {1.0f}, {""}));
  MeshBox box;
  // This first query has to come before the edit below, as it fixes the values that later calls
  // return.
  ASSERT_TRUE(model->BoundingBox(box));
  EXPECT_FLOAT_EQ(box.min.x, 0);
  EXPECT_FLOAT_EQ(box.max.x, 1);
  EXPECT_FLOAT_EQ(box.max.y, 1);
  EXPECT_FLOAT_EQ(box.max.z, 0.3f);
  const float radius = model->BoundingRadius();
  EXPECT_GT(radius, 0.5f);
  model->workOnSource = true;
  const float far = 100;
  // Moves x of vertex 0 to 100; bounds computed afresh would then reach 100 instead of 1.
  std::memcpy(model->LockVertices(), &far, 4);
  model->UnlockVertices();
  MeshBox again;
  model->BoundingBox(again);
  EXPECT_FLOAT_EQ(again.max.x, 1); // cached
  EXPECT_FLOAT_EQ(model->BoundingRadius(), radius);
  CMeshModel empty;
  EXPECT_FALSE(empty.BoundingBox(box));
  // A radius of -1 stands for a model without bounds.
  EXPECT_FLOAT_EQ(empty.BoundingRadius(), -1.0f);
}

TEST_F(MeshModelMeshes, DetailCoordinatesPerModel)
{
  // A fixed seed keeps the two models' offsets the same from run to run, so the comparison between
  // them cannot fail by chance.
  SeedRand(7);
  auto a = Model(Data({0, 0}, {1.0f}, {""}));
  auto b = Model(Data({0, 0}, {1.0f}, {""}));
  for (CMeshModel* m : {a.get(), b.get()}) {
    ASSERT_EQ(m->CloneRenderMesh(device.Get(), Fvf::RenderMesh), GFX_OK);
    ASSERT_EQ(m->CloneRenderMeshWithDetailCoordinates(device.Get()), GFX_OK);
    ASSERT_NE(m->DetailOffsets(), nullptr);
  }
  EXPECT_NE(a->DetailOffsets()[0], b->DetailOffsets()[0]);
  // Copied by value, to compare with the offsets after the second clone.
  const float r1 = a->DetailOffsets()[0], r2 = a->DetailOffsets()[1];
  uint8_t* v = a->LockVertices();
  ASSERT_NE(v, nullptr);
  for (uint32_t i = 0; i < a->VertexCount(); ++i) {
    float uv[6];
    // Skips the 24 bytes before the texture pairs: uv[0-1] is the base pair, uv[2-3] the detail
    // pair, uv[4-5] the unused third.
    std::memcpy(uv, v + i * 48 + 24, sizeof uv);
    // The detail pair is the base pair scaled and shifted: u = 1 gives 0.45 + r1.
    EXPECT_FLOAT_EQ(uv[2], uv[0] * 0.45f + r1);
    EXPECT_FLOAT_EQ(uv[3], uv[1] * 0.45f + r2);
    EXPECT_FLOAT_EQ(uv[4], 0);
    EXPECT_FLOAT_EQ(uv[5], 0);
  }
  a->UnlockVertices();
  // A second clone (after a device reset) keeps the model's offsets.
  ASSERT_EQ(a->CloneRenderMeshWithDetailCoordinates(device.Get()), GFX_OK);
  EXPECT_EQ(a->DetailOffsets()[0], r1);

  // A layout with one texture pair gets no detail pair.
  auto c = Model(Data({0}, {1.0f}, {""}));
  ASSERT_EQ(c->CloneRenderMesh(device.Get(), Fvf::SourceMesh), GFX_OK);
  ASSERT_EQ(c->CloneRenderMeshWithDetailCoordinates(device.Get()), GFX_OK);
  EXPECT_EQ(c->DetailOffsets(), nullptr);
}

TEST_F(MeshModelMeshes, FindSubsetsAndSharedNamesIgnoringCase)
{
  Preload("a-mo1.bmp");
  auto model = Model(Data({0, 1, 2, 0}, {1, 1, 1}, {"A-MO1.bmp", "b-mo1.bmp", "a-mo1.BMP"}));
  // All three names contain "-mo1" when case is ignored, yet one subset comes back, that of
  // material 0.
  const std::vector<size_t> found = model->FindSubsets("-mo1", false);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(model->Subsets()[found[0]].range.attribute, 0u);
  // With true a part of a name is not enough: "-mo" finds nothing, the full "b-mo1.bmp" one
  // subset.
  EXPECT_TRUE(model->FindSubsets("-mo", true).empty());
  EXPECT_EQ(model->FindSubsets("b-mo1.bmp", true).size(), 1u);
  // Materials 0 and 2 name the same texture in different case: one texture.
  EXPECT_NE(model->Texture(0), nullptr);
  EXPECT_EQ(model->Texture(0), model->Texture(2));
  EXPECT_EQ(model->Texture(1), nullptr); // not loadable: untextured, the model still works
}

} // namespace
