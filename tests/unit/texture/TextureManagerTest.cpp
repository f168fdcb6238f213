/*
 * Runs the texture manager on a recording device, from choosing formats to freeing the last
 * texture. A test sets the manager up with SetupFormats, asks for an image from memory, a file or
 * a package, and then checks the item, the texel data or the calls the device recorded. Items are
 * shared and counted, so each one obtained is given back with Release while the manager and its
 * device still exist. Images are generated in code, which lets the expected sizes and texels be
 * worked out by hand.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "content/vmf/VmfWriter.h"
#include "package/DataBlock.h"
#include "package/VmfPackage.h"
#include "package/texture/TextureManager.h"
#include "tests/unit/image/ImageFixtures.h"
#include "tests/unit/texture/TextureDevice.h"

namespace fs = std::filesystem;
using texture_test::AllFormats;
using texture_test::MakeDevice;

namespace {

// Callers pass temporaries such as Block(RedGreyBmp(8, 8)), so the block has to hold its own copy
// of the bytes.
CDataBlock Block(const std::vector<uint8_t>& bytes) { return CDataBlock::Copy(bytes.data(), bytes.size()); }

// A 24-bit BMP: pure red on the left half, grey on the right.
std::vector<uint8_t> RedGreyBmp(int32_t w, int32_t h)
{
  // Only x decides the colour, so a test can read any row, whichever way up the rows are stored.
  return fixture::Bmp(w, h, 24, false, [w](int32_t x, int32_t) { return x < w / 2 ? 0xFF0000u : 0x808080u; });
}

// Reads one texel of level 0 in a 16-bit format; x * 2 would give the wrong place in any other
// texel size.
uint16_t Texel16(IGfxTexture* texture, uint32_t x, uint32_t y)
{
  SGfxLockedRect locked{};
  EXPECT_EQ(texture->LockRect(0, &locked, nullptr, GFX_LOCK_READONLY), GFX_OK);
  uint16_t v = 0;
  std::memcpy(&v, static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch + x * 2, 2);
  texture->UnlockRect(0);
  return v;
}

TEST(TextureManager, SetupFormatsAsksTheSystemAndTheDevice)
{
  SGfxSystemDesc desc;
  desc.adapters.push_back(GfxTypicalAdapter());
  // The list leaves out X8R8G8B8, A1R5G5B5 and DXT5, so the table has to fall back for opaque,
  // one-bit alpha and DXT5 images.
  desc.adapters[0].hal.textureFormats = {GFX_FMT_R5G6B5, GFX_FMT_A4R4G4B4, GFX_FMT_DXT1};
  CGfxPtr<CRecordingSystem> system(new CRecordingSystem(desc));
  // The formats come from the system, but the size rules come from the device. A maximum side of 0
  // tests the replacement by 256.
  auto device = MakeDevice(GFX_PTEXTURECAPS_POW2 | GFX_PTEXTURECAPS_SQUAREONLY, 0);

  CTextureManager manager;
  EXPECT_EQ(manager.SetupFormats(nullptr, 0, GFX_DEVTYPE_HAL, GFX_FMT_X8R8G8B8, device.Get()), GFX_E_INVALIDCALL);
  ASSERT_EQ(manager.SetupFormats(system.Get(), 0, GFX_DEVTYPE_HAL, GFX_FMT_X8R8G8B8, device.Get()), GFX_OK);
  const CTextureFormatTable& t = manager.Formats();
  EXPECT_EQ(t.opaque, PixelFormat::R5G6B5);
  // With no one-bit format on offer, A4R4G4B4 takes its place, since it is the only uncompressed
  // format here with alpha.
  EXPECT_EQ(t.oneBitAlpha, PixelFormat::A4R4G4B4);
  EXPECT_EQ(t.eightBitAlpha, PixelFormat::A4R4G4B4);
  EXPECT_EQ(t.dxt1, PixelFormat::DXT1);
  EXPECT_EQ(t.dxt5, PixelFormat::A4R4G4B4);
  EXPECT_EQ(t.maxWidth, 256u); // the device reports 0
  EXPECT_TRUE(t.powerOfTwo);
  EXPECT_TRUE(t.square);
}

TEST(TextureManager, CreatesTexturesOfThePlannedSizeAndFormat)
{
  struct Case {
    const char* what;
    int32_t w, h;
    bool pow2, square;
    uint32_t maxSide, key;
    uint32_t width, height, format, filter;
  } cases[] = {
      {"256 x 256 unchanged", 256, 256, false, false, 2048, 0, 256, 256, PixelFormat::X8R8G8B8, kFilterNone},
      {"power of two and square", 300, 200, true, true, 2048, 0, 512, 512, PixelFormat::X8R8G8B8, kFilterTriangle},
      {"clamped to the maximum", 300, 200, true, true, 256, 0, 256, 256, PixelFormat::X8R8G8B8, kFilterTriangle},
      {"free sides", 300, 200, false, false, 2048, 0, 300, 200, PixelFormat::X8R8G8B8, kFilterNone},
      {"colour key takes one-bit alpha", 64, 64, false, false, 2048, 0xFFFF0000, 64, 64, PixelFormat::A1R5G5B5,
       kFilterTriangle},
  };
  // In the second case 300 x 200 grows to 512 x 256 for powers of two and then to 512 x 512 for
  // the square. The third has the same rules but a limit of 256, which cuts both sides. A filter
  // is used where the size changes, and also with a colour key at an unchanged size.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto device = MakeDevice();
    CTextureManager manager;
    manager.SetupFormats(device.Get(), AllFormats(c.pow2, c.square, c.maxSide));
    const CDataBlock block = Block(RedGreyBmp(c.w, c.h));
    // The folder is not part of the item's name: "scenery\\Rock.bmp" is kept as "Rock.bmp".
    CTextureItem* item = manager.GetFromSource("scenery\\Rock.bmp", kImageFromMemory, &block, c.key);
    ASSERT_NE(item, nullptr) << manager.LastFailure();
    EXPECT_EQ(item->Name(), "Rock.bmp");
    EXPECT_EQ(item->width, c.width);
    EXPECT_EQ(item->height, c.height);
    EXPECT_EQ(item->format, c.format);
    EXPECT_EQ(item->filter, c.filter);
    EXPECT_EQ(item->levels, 1u);
    EXPECT_EQ(item->colourKey, c.key);

    ASSERT_EQ(device->CountCalls(GFXCALL_CREATETEXTURE), 1u);
    // The device is new in each case, so creating the texture has to be the first call it records.
    const SGfxCall& call = device->Calls()[0];
    ASSERT_EQ(call.op, GFXCALL_CREATETEXTURE);
    EXPECT_EQ(call.args[0], c.width);
    EXPECT_EQ(call.args[1], c.height);
    EXPECT_EQ(call.args[2], 1u);
    EXPECT_EQ(call.args[3], c.format);
    EXPECT_EQ(call.args[4], uint32_t(GFX_POOL_MANAGED));
    SGfxSurfaceDesc level{};
    ASSERT_EQ(item->texture->GetLevelDesc(0, &level), GFX_OK);
    EXPECT_EQ(level.Width, c.width);
    EXPECT_EQ(uint32_t(level.Format), c.format);
    manager.Release(item);
  }
}

TEST(TextureManager, ColourKeyedPixelsBecomeTransparentBlack)
{
  auto device = MakeDevice();
  CTextureManager manager;
  manager.SetupFormats(device.Get(), AllFormats());
  const CDataBlock block = Block(RedGreyBmp(8, 8));
  // The key is full ARGB with opaque alpha, so it matches the BMP's red 0xFF0000 once that is read
  // as opaque.
  CTextureItem* item = manager.GetFromSource("Sand.bmp", kImageFromMemory, &block, 0xFFFF0000);
  ASSERT_NE(item, nullptr) << manager.LastFailure();
  ASSERT_EQ(item->format, PixelFormat::A1R5G5B5);
  EXPECT_EQ(Texel16(item->texture.Get(), 0, 0), 0u);      // red: keyed
  // The value is the alpha bit 0x8000 plus 16 in each of the three colour fields: 0x4000, 0x200
  // and 0x10.
  EXPECT_EQ(Texel16(item->texture.Get(), 7, 7), 0xC210u); // grey 0x80 -> 16 of 31, alpha bit set
  manager.Release(item);
}

TEST(TextureManager, SharesByFilePartIgnoringCaseAndFreesAtTheLastRelease)
{
  auto device = MakeDevice();
  CTextureManager manager;
  manager.SetupFormats(device.Get(), AllFormats());
  const CDataBlock block = Block(RedGreyBmp(16, 16));
  CTextureItem* a = manager.GetFromSource("tank\\Scene-F.bmp", kImageFromMemory, &block, 0);
  // There is no block here and no such file behind the next call, so both can succeed only by
  // finding the item already in the list. The name is matched without case, and a colon ends the
  // folder part just as a backslash does.
  CTextureItem* b = manager.GetFromSource("SCENE-F.BMP", kImageFromMemory, nullptr, 0);
  CTextureItem* c = manager.GetFromSource("other:scene-f.bmp", kImageFromFile, nullptr, 0);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a, b);
  EXPECT_EQ(a, c);
  EXPECT_EQ(device->CountCalls(GFXCALL_CREATETEXTURE), 1u);
  EXPECT_EQ(manager.Count(), 1);
  EXPECT_EQ(a->RefCount(), 4); // the list's and three callers'
  EXPECT_EQ(device->LiveObjectCount(), 1u);

  manager.Release(a);
  manager.Release(b);
  EXPECT_EQ(manager.Count(), 1);
  EXPECT_EQ(device->LiveObjectCount(), 1u);
  manager.Release(c); // the last caller: the item and its texture go
  EXPECT_EQ(manager.Count(), 0);
  EXPECT_EQ(device->LiveObjectCount(), 0u);
  EXPECT_EQ(manager.Find("scene-f.bmp"), nullptr);
}

TEST(TextureManager, PackageNamesWithFoldersFallBackToTheirFilePart)
{
  auto device = MakeDevice();
  CTextureManager manager;
  manager.SetupFormats(device.Get(), AllFormats());
  CVmfWriter writer;
  ASSERT_TRUE(writer.Add("bottom.tga", fixture::Tga(2, 2, 24, false, [](int, int) { return 0xFF102030u; }), false, 0));
  // This one is found only under its full name, as the package has no plain "top.bmp". The whole
  // name therefore has to be tried before the file part.
  ASSERT_TRUE(writer.Add("art\\top.bmp", RedGreyBmp(4, 4), false, 0)); // a member whose own name has a folder
  const std::vector<uint8_t> bytes = writer.Build("Fish");
  CVmfPackage package;
  ASSERT_TRUE(package.Open("Fish.vmf", 1, bytes.data(), bytes.size()));
  struct Case
  {
    const char* name;
    bool found;
  } cases[] = {
      {"C:\\art\\bottom.tga", true}, {"textures/bottom.tga", true}, {"bottom.tga", true},
      {"art\\top.bmp", true}, {"C:\\art\\missing.tga", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CTextureItem* item = manager.GetFromPackage(package, c.name, 0);
    EXPECT_EQ(item != nullptr, c.found) << manager.LastFailure();
    // Giving the item back frees it, so the next case has to look in the package again instead of
    // sharing "bottom.tga" from the list. For the missing member this passes null, which Release
    // has to accept.
    manager.Release(item);
  }
}

TEST(TextureManager, FailuresLeaveNoItem)
{
  auto device = MakeDevice();
  const CDataBlock good = Block(RedGreyBmp(4, 4));
  std::vector<uint8_t> truncated = RedGreyBmp(4, 4);
  // The pixels of a 4 x 4 image of 24 bits take 48 bytes, so 60 bytes cannot hold them together
  // with the headers.
  truncated.resize(60);
  const CDataBlock bad = Block(truncated);
  {
    CTextureManager manager; // no device yet
    EXPECT_EQ(manager.GetFromSource("a.bmp", kImageFromMemory, &good, 0), nullptr);
  }
  CTextureManager manager;
  manager.SetupFormats(device.Get(), AllFormats());
  EXPECT_EQ(manager.GetFromSource("a.bmp", kImageFromMemory, &bad, 0), nullptr);
  EXPECT_EQ(manager.GetFromSource("a.bmp", kImageFromMemory, nullptr, 0), nullptr);
  EXPECT_EQ(manager.GetFromSource("no-such-file.bmp", kImageFromFile, nullptr, 0), nullptr);
  // The image itself is good, so this failure comes after decoding. The item must not stay in the
  // list without a texture.
  device->FailNext(GFXCALL_CREATETEXTURE, GFX_E_OUTOFVIDEOMEMORY);
  EXPECT_EQ(manager.GetFromSource("a.bmp", kImageFromMemory, &good, 0), nullptr);
  EXPECT_EQ(manager.Count(), 0);
  EXPECT_EQ(device->LiveObjectCount(), 0u);
  // The device offers no format at all.
  manager.SetupFormats(device.Get(), TextureDeviceCaps{});
  EXPECT_EQ(manager.GetFromSource("a.bmp", kImageFromMemory, &good, 0), nullptr);
  EXPECT_EQ(manager.Count(), 0);
}

TEST(TextureManager, LoadsFromAFile)
{
  // The folder carries the test's name, so tests that write files do not get in each other's way.
  const fs::path dir = fs::path(LR_BINARY_DIR) / "test-output" / "texture" /
                       ::testing::UnitTest::GetInstance()->current_test_info()->name();
  fs::create_directories(dir);
  const fs::path file = dir / "Water1.bmp";
  {
    const std::vector<uint8_t> bytes = RedGreyBmp(32, 16);
    // The stream closes at the end of this block, so the file is complete before the manager reads
    // it.
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  auto device = MakeDevice();
  CTextureManager manager;
  // Powers of two are required but not squares, so 32 x 16 must come through unchanged.
  manager.SetupFormats(device.Get(), AllFormats(true, false));
  CTextureItem* item = manager.GetFromSource(file.string(), kImageFromFile, nullptr, 0);
  ASSERT_NE(item, nullptr) << manager.LastFailure();
  EXPECT_EQ(item->Name(), "Water1.bmp");
  EXPECT_EQ(item->width, 32u);
  EXPECT_EQ(item->height, 16u);
  manager.Release(item);
  fs::remove_all(dir);
}

} // namespace

namespace {

TEST(TextureManager, DxtImageGoesToTheDeviceAsStoredWithItsLevels)
{
  // 8 x 8 DXT1 with three levels: 2 x 2 blocks, then one block for each smaller level.
  std::vector<uint8_t> dds = fixture::DdsHeader(8, 8, 0x4, PixelFormat::DXT1, 0, 0, 0, 0, 0, 3);
  std::vector<uint8_t> top;
  // The 32 bytes are four blocks of 8. Their values run from 1 to 218 without repeating, so
  // swapped or shifted blocks would be noticed.
  for (int i = 0; i < 32; ++i)
    top.push_back(static_cast<uint8_t>(i * 7 + 1));
  dds.insert(dds.end(), top.begin(), top.end());
  // The 4 x 4 and 2 x 2 levels take one block of 8 bytes each, 16 in all.
  dds.insert(dds.end(), 16, 0x55);
  auto device = MakeDevice();
  CTextureManager manager;
  manager.SetupFormats(device.Get(), AllFormats(true, true));
  const CDataBlock block = Block(dds);
  CTextureItem* item = manager.GetFromSource("Water0.dds", kImageFromMemory, &block, 0);
  ASSERT_NE(item, nullptr) << manager.LastFailure();
  EXPECT_EQ(item->format, PixelFormat::DXT1);
  // No filter means the blocks were not decoded and resampled, which would have lost the stored
  // data.
  EXPECT_EQ(item->filter, kFilterNone);
  EXPECT_EQ(item->levels, 3u);
  EXPECT_EQ(item->texture->GetLevelCount(), 3u);
  SGfxLockedRect locked{};
  ASSERT_EQ(item->texture->LockRect(0, &locked, nullptr, GFX_LOCK_READONLY), GFX_OK);
  ASSERT_GE(locked.Pitch, 16);
  // A locked DXT level is addressed by rows of blocks, not of texels: 8 texel rows are two block
  // rows of 2 * 8 = 16 bytes, Pitch bytes apart.
  for (int row = 0; row < 2; ++row)
    EXPECT_EQ(std::memcmp(static_cast<const uint8_t*>(locked.pBits) + row * locked.Pitch, top.data() + row * 16, 16), 0)
        << "block row " << row;
  item->texture->UnlockRect(0);
  manager.Release(item);
}

} // namespace
