#pragma once
// A recording device, a texture manager and cache, and a small hand-made model for the model tests.
#include <gtest/gtest.h>

#include "mesh/MeshSort.h"
#include "mesh/model/MeshModel.h"
#include "package/DataBlock.h"
#include "tests/unit/image/ImageFixtures.h"
#include "tests/unit/texture/TextureDevice.h"

namespace model_test {

class ModelFixture : public ::testing::Test
{
protected:
  void SetUp() override
  {
    device = texture_test::MakeDevice();
    manager.SetupFormats(device.Get(), texture_test::AllFormats(true));
  }
  void TearDown() override
  {
    manager.Clear();
    device->ClearLog();
  }

  // Loads a 4 x 4 BMP under `name` into the manager, so that the cache finds it without a package.
  void Preload(const std::string& name)
  {
    const std::vector<uint8_t> bmp = fixture::Bmp(4, 4, 24, false, [](int32_t, int32_t) { return 0x406080u; });
    const CDataBlock block = CDataBlock::Copy(bmp.data(), bmp.size());
    CTextureItem* item = manager.GetFromSource(name, kImageFromMemory, &block, 0);
    ASSERT_NE(item, nullptr); // the test keeps this reference; TearDown clears the manager
  }

  // Four triangles of a quad strip; materials by face as given, alphas and texture names per material.
  static MeshModelData Data(const std::vector<uint32_t>& faceMaterials, const std::vector<float>& alphas,
                            const std::vector<std::string>& textures)
  {
    MeshModelData d;
    const size_t faces = faceMaterials.size();
    for (size_t i = 0; i <= faces + 1; ++i) {
      d.mesh.positions.push_back({float(i / 2), float(i % 2), float(i) * 0.1f});
      d.mesh.normals.push_back({0, 0, -1});
      d.mesh.uvs.push_back({float(i) / float(faces + 1), float(i % 2)});
    }
    for (uint32_t f = 0; f < faces; ++f) {
      d.mesh.indices.insert(d.mesh.indices.end(), {f, f + 1, f + 2});
      d.mesh.attributes.push_back(faceMaterials[f]);
    }
    for (size_t m = 0; m < alphas.size(); ++m) {
      MeshMaterial material;
      material.diffuse[0] = 0.1f * float(m + 1);
      material.diffuse[3] = alphas[m];
      material.textureName = textures[m];
      d.mesh.materials.push_back(material);
      d.textureNames.push_back(LowerCaseName(textures[m]));
    }
    OptimizeMesh(d.mesh);
    return d;
  }

  std::unique_ptr<CMeshModel> Model(MeshModelData data)
  {
    auto model = std::make_unique<CMeshModel>();
    EXPECT_TRUE(model->SetData(std::move(data)));
    model->BuildSubsets();
    for (size_t m = 0; m < model->MaterialCount(); ++m)
      if (!model->TextureNames()[m].empty())
        model->SetTextureShare(m, cache.Get(model->TextureNames()[m], nullptr));
    return model;
  }

  CGfxPtr<CRecordingDevice> device;
  CTextureManager manager;
  CModelTextureCache cache{manager};
};

} // namespace model_test
