#pragma once
// A system object whose adapters, modes, capabilities and format checks come from a description a
// test fills in; CreateDevice makes CRecordingDevice objects. With it, device selection and creation
// run natively against any display card a test can describe.
#include <map>
#include <string>
#include <vector>

#include "platform/gfx/Gfx.h"
#include "platform/gfx/RecordingDevice.h"

// One device type (HAL or REF) of an adapter.
struct SGfxDeviceTypeDesc {
  bool present = false;
  SGfxCaps caps{};
  // Formats CheckDeviceType accepts as display and back-buffer format for full screen, and for a
  // window (windowed checks also need the format to be the desktop's).
  std::vector<GfxFormat> fullScreenFormats;
  std::vector<GfxFormat> windowedFormats;
  // Depth-stencil formats CheckDeviceFormat accepts; CheckDepthStencilMatch accepts them too unless
  // listed in unmatchedDepthFormats.
  std::vector<GfxFormat> depthFormats;
  std::vector<GfxFormat> unmatchedDepthFormats;
  // Texture formats CheckDeviceFormat accepts (resource type texture or surface, any usage but
  // depth-stencil).
  std::vector<GfxFormat> textureFormats;
  // Texture formats for one adapter format, in place of textureFormats (a card whose 16-bit full-screen
  // mode offers other texture formats than its 32-bit desktop).
  std::map<GfxFormat, std::vector<GfxFormat>> textureFormatsFor;
  // Result of CreateDevice for this type (the first `createFailures` calls fail with it).
  GfxResult createResult = GFX_OK;
  uint32_t createFailures = 0;
};

struct SGfxAdapterDesc {
  SGfxAdapterIdentifier identifier{};
  SGfxDisplayMode desktopMode{};
  bool desktopModeFails = false;  // GetAdapterDisplayMode fails
  std::vector<SGfxDisplayMode> modes;
  SGfxDeviceTypeDesc hal, ref;
};

struct SGfxSystemDesc {
  std::vector<SGfxAdapterDesc> adapters;
};

// Capabilities of a capable card: hardware transform and lighting (pure device too), windowed
// rendering, all blend factors, alpha comparison, 2048 x 2048 textures.
SGfxCaps GfxTypicalCaps(GfxDevType type);
// An adapter like Wine's software one: desktop 1024 x 768 X8R8G8B8, modes from 320 x 200 to
// 1024 x 768 in X8R8G8B8 and R5G6B5 at 60 Hz, a HAL and a REF device, depth formats D16, D24S8, D24X8.
SGfxAdapterDesc GfxTypicalAdapter(const char* description = "Recording Display Adapter");

// One CreateDevice call as the system saw it.
struct SGfxCreateDeviceCall {
  uint32_t adapter;
  GfxDevType type;
  GfxWindow focusWindow;
  uint32_t behavior;
  SGfxPresentParameters params;
  GfxResult result;
};

class CRecordingSystem final : public IGfxSystem {
 public:
  explicit CRecordingSystem(SGfxSystemDesc desc) : m_desc(std::move(desc)) {}

  uint32_t AddRef() override { return ++m_refs; }
  uint32_t Release() override;

  uint32_t GetAdapterCount() override { return uint32_t(m_desc.adapters.size()); }
  GfxResult GetAdapterIdentifier(uint32_t adapter, uint32_t flags, SGfxAdapterIdentifier* id) override;
  uint32_t GetAdapterModeCount(uint32_t adapter) override;
  GfxResult EnumAdapterModes(uint32_t adapter, uint32_t mode, SGfxDisplayMode* out) override;
  GfxResult GetAdapterDisplayMode(uint32_t adapter, SGfxDisplayMode* out) override;
  GfxResult CheckDeviceType(uint32_t adapter, GfxDevType type, GfxFormat displayFormat, GfxFormat backBufferFormat,
                            bool windowed) override;
  GfxResult CheckDeviceFormat(uint32_t adapter, GfxDevType type, GfxFormat adapterFormat, uint32_t usage,
                              GfxResourceType resourceType, GfxFormat format) override;
  GfxResult CheckDepthStencilMatch(uint32_t adapter, GfxDevType type, GfxFormat adapterFormat,
                                   GfxFormat renderTargetFormat, GfxFormat depthFormat) override;
  GfxResult GetDeviceCaps(uint32_t adapter, GfxDevType type, SGfxCaps* caps) override;
  GfxResult CreateDevice(uint32_t adapter, GfxDevType type, GfxWindow focusWindow, uint32_t behaviorFlags,
                         SGfxPresentParameters* params, IGfxDevice** device) override;

  // The description, changeable between calls (for example to make the desktop mode unreadable).
  SGfxSystemDesc& Desc() { return m_desc; }
  const std::vector<SGfxCreateDeviceCall>& CreateDeviceCalls() const { return m_creates; }
  // The device made by the last successful CreateDevice while it exists (null once released).
  CRecordingDevice* LastDevice() const { return CRecordingDevice::DeviceOf(m_last); }

 private:
  ~CRecordingSystem() override = default;
  const SGfxDeviceTypeDesc* Type(uint32_t adapter, GfxDevType type) const;

  SGfxSystemDesc m_desc;
  uint32_t m_refs = 1;
  std::vector<SGfxCreateDeviceCall> m_creates;
  std::shared_ptr<CRecordingDevice::SShared> m_last;
};
