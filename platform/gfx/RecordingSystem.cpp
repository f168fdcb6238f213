/*
 * Answers adapter, mode, format and capability queries by looking them up in a description held in
 * memory, with no graphics driver involved. Queries that name a device type go through Type(),
 * whose null result covers a bad adapter index, an unknown type and an absent device alike, and
 * they report it as GFX_E_INVALIDCALL. In the format checks, a well-formed question with a
 * negative answer gives GFX_E_NOTAVAILABLE instead. CreateDevice logs each attempt before judging
 * it, then tests the request against the same description and builds a device. Two free functions
 * produce a filled-in description that a caller can adjust before handing it over.
 */
#include "platform/gfx/RecordingSystem.h"

#include <algorithm>
#include <cstring>

namespace {

// Linear search, enough for lists this short. An empty list matches nothing, so a format list left
// unfilled in a description refuses every format.
bool Has(const std::vector<GfxFormat>& list, GfxFormat f) {
  return std::find(list.begin(), list.end(), f) != list.end();
}

}  // namespace

// The record starts zeroed, so a capability not set here reads as unsupported. AdapterOrdinal also
// stays 0 until GetDeviceCaps or CreateDevice fills it in for the adapter asked about.
SGfxCaps GfxTypicalCaps(GfxDevType type) {
  SGfxCaps c{};
  c.DeviceType = type;
  c.Caps2 = GFX_CAPS2_CANRENDERWINDOWED | GFX_CAPS2_CANMANAGERESOURCE;
  c.CursorCaps = GFX_CURSORCAPS_COLOR;
  c.DevCaps = GFX_DEVCAPS_HWTRANSFORMANDLIGHT | GFX_DEVCAPS_PUREDEVICE;
  // The masks have all their low bits set, eight for the comparisons and thirteen for the blend
  // factors, so a test of one bit in that range succeeds.
  c.ZCmpCaps = 0xFF;
  c.AlphaCmpCaps = 0xFF;
  c.SrcBlendCaps = 0x1FFF;
  c.DestBlendCaps = 0x1FFF;
  c.ShadeCaps = 0xFFFF;
  c.TextureCaps = GFX_PTEXTURECAPS_ALPHA;
  c.TextureFilterCaps = GFX_PTFILTERCAPS_MINFPOINT | GFX_PTFILTERCAPS_MINFLINEAR | GFX_PTFILTERCAPS_MAGFPOINT |
                        GFX_PTFILTERCAPS_MAGFLINEAR;
  c.TextureAddressCaps = 0x1F;
  c.MaxTextureWidth = 2048;
  c.MaxTextureHeight = 2048;
  c.MaxTextureBlendStages = 8;
  c.MaxSimultaneousTextures = 8;
  c.MaxActiveLights = 8;
  c.MaxPrimitiveCount = 0xFFFFF;
  c.MaxVertexIndex = 0xFFFFF;
  c.MaxStreams = 16;
  c.MaxStreamStride = 255;
  c.MaxPointSize = 64.0f;
  return c;
}

SGfxAdapterDesc GfxTypicalAdapter(const char* description) {
  SGfxAdapterDesc a;
  // Copying at most size - 1 bytes leaves the last byte at the zero the identifier was initialised
  // with, so an overlong description is cut short but still terminated.
  std::strncpy(a.identifier.Description, description, sizeof a.identifier.Description - 1);
  std::strncpy(a.identifier.Driver, "recording.drv", sizeof a.identifier.Driver - 1);
  a.desktopMode = {1024, 768, 60, GFX_FMT_X8R8G8B8};
  static const uint32_t kSizes[][2] = {{320, 200}, {320, 240}, {400, 300}, {512, 384}, {640, 400},
                                       {640, 480}, {800, 600}, {1024, 768}};
  // Two formats times eight sizes give 16 modes. The order is visible through EnumAdapterModes: 0
  // to 7 are X8R8G8B8 and 8 to 15 are R5G6B5, so mode 15 is 1024 x 768 in R5G6B5.
  for (GfxFormat f : {GFX_FMT_X8R8G8B8, GFX_FMT_R5G6B5})
    for (auto& s : kSizes) a.modes.push_back({s[0], s[1], 60, f});
  for (SGfxDeviceTypeDesc* d : {&a.hal, &a.ref}) {
    d->present = true;
    d->caps = GfxTypicalCaps(d == &a.hal ? GFX_DEVTYPE_HAL : GFX_DEVTYPE_REF);
    d->fullScreenFormats = {GFX_FMT_X8R8G8B8, GFX_FMT_R5G6B5};
    // A8R8G8B8 is listed for windows only. With an X8R8G8B8 display, CheckDeviceType accepts it as
    // a windowed back buffer and answers GFX_E_NOTAVAILABLE for full screen.
    d->windowedFormats = {GFX_FMT_X8R8G8B8, GFX_FMT_A8R8G8B8, GFX_FMT_R5G6B5};
    d->depthFormats = {GFX_FMT_D16, GFX_FMT_D24S8, GFX_FMT_D24X8};
    d->textureFormats = {GFX_FMT_A8R8G8B8, GFX_FMT_X8R8G8B8, GFX_FMT_R5G6B5, GFX_FMT_X1R5G5B5, GFX_FMT_A1R5G5B5,
                         GFX_FMT_A4R4G4B4, GFX_FMT_DXT1, GFX_FMT_DXT3, GFX_FMT_DXT5};
  }
  return a;
}

uint32_t CRecordingSystem::Release() {
  if (m_refs == 0) return 0;
  // The new count goes into a local because m_refs no longer exists once the object has deleted
  // itself. This also means the object must come from new.
  uint32_t left = --m_refs;
  if (left == 0) delete this;
  return left;
}

// The result points into m_desc, so it must not be kept across a change to the adapter list made
// through Desc().
const SGfxDeviceTypeDesc* CRecordingSystem::Type(uint32_t adapter, GfxDevType type) const {
  if (adapter >= m_desc.adapters.size()) return nullptr;
  const SGfxAdapterDesc& a = m_desc.adapters[adapter];
  const SGfxDeviceTypeDesc* d = type == GFX_DEVTYPE_HAL ? &a.hal : type == GFX_DEVTYPE_REF ? &a.ref : nullptr;
  return d && d->present ? d : nullptr;
}

GfxResult CRecordingSystem::GetAdapterIdentifier(uint32_t adapter, uint32_t, SGfxAdapterIdentifier* id) {
  if (adapter >= m_desc.adapters.size() || !id) return GFX_E_INVALIDCALL;
  *id = m_desc.adapters[adapter].identifier;
  return GFX_OK;
}

// A bad adapter index counts as having no modes, so a loop over the modes simply does nothing.
uint32_t CRecordingSystem::GetAdapterModeCount(uint32_t adapter) {
  return adapter < m_desc.adapters.size() ? uint32_t(m_desc.adapters[adapter].modes.size()) : 0;
}

GfxResult CRecordingSystem::EnumAdapterModes(uint32_t adapter, uint32_t mode, SGfxDisplayMode* out) {
  // The adapter index is tested first because the mode test already indexes the adapter list with
  // it.
  if (adapter >= m_desc.adapters.size() || !out || mode >= m_desc.adapters[adapter].modes.size())
    return GFX_E_INVALIDCALL;
  *out = m_desc.adapters[adapter].modes[mode];
  return GFX_OK;
}

GfxResult CRecordingSystem::GetAdapterDisplayMode(uint32_t adapter, SGfxDisplayMode* out) {
  if (adapter >= m_desc.adapters.size() || !out) return GFX_E_INVALIDCALL;
  // Only this query is affected by the switch: CheckDeviceType and CreateDevice go on using the
  // stored desktop mode.
  if (m_desc.adapters[adapter].desktopModeFails) return GFX_E_NOTAVAILABLE;
  *out = m_desc.adapters[adapter].desktopMode;
  return GFX_OK;
}

GfxResult CRecordingSystem::CheckDeviceType(uint32_t adapter, GfxDevType type, GfxFormat displayFormat,
                                            GfxFormat backBufferFormat, bool windowed) {
  const SGfxDeviceTypeDesc* d = Type(adapter, type);
  if (!d) return GFX_E_INVALIDCALL;
  if (windowed) {
    // A window shares the desktop, so the display format has to be the desktop's. On an X8R8G8B8
    // desktop, asking for a windowed R5G6B5 display fails here whatever the back buffer is.
    if (displayFormat != m_desc.adapters[adapter].desktopMode.Format) return GFX_E_NOTAVAILABLE;
    return Has(d->windowedFormats, backBufferFormat) ? GFX_OK : GFX_E_NOTAVAILABLE;
  }
  return Has(d->fullScreenFormats, displayFormat) && Has(d->fullScreenFormats, backBufferFormat)
             ? GFX_OK
             : GFX_E_NOTAVAILABLE;
}

GfxResult CRecordingSystem::CheckDeviceFormat(uint32_t adapter, GfxDevType type, GfxFormat adapterFormat,
                                              uint32_t usage, GfxResourceType resourceType, GfxFormat format) {
  const SGfxDeviceTypeDesc* d = Type(adapter, type);
  if (!d || adapterFormat == GFX_FMT_UNKNOWN) return GFX_E_INVALIDCALL;
  if (usage & GFX_USAGE_DEPTHSTENCIL)
    return resourceType == GFX_RTYPE_SURFACE && Has(d->depthFormats, format) ? GFX_OK : GFX_E_NOTAVAILABLE;
  // An entry for the adapter format replaces the general list and is not merged with it, so an
  // entry with an empty list refuses all texture formats for that mode.
  const auto own = d->textureFormatsFor.find(adapterFormat);
  return Has(own != d->textureFormatsFor.end() ? own->second : d->textureFormats, format) ? GFX_OK : GFX_E_NOTAVAILABLE;
}

GfxResult CRecordingSystem::CheckDepthStencilMatch(uint32_t adapter, GfxDevType type, GfxFormat adapterFormat,
                                                   GfxFormat renderTargetFormat, GfxFormat depthFormat) {
  const SGfxDeviceTypeDesc* d = Type(adapter, type);
  if (!d || adapterFormat == GFX_FMT_UNKNOWN || renderTargetFormat == GFX_FMT_UNKNOWN) return GFX_E_INVALIDCALL;
  // The answer depends on the depth format alone. Listing D24S8 in both depth lists makes
  // CheckDeviceFormat accept it and this check refuse it.
  return Has(d->depthFormats, depthFormat) && !Has(d->unmatchedDepthFormats, depthFormat) ? GFX_OK
                                                                                           : GFX_E_NOTAVAILABLE;
}

GfxResult CRecordingSystem::GetDeviceCaps(uint32_t adapter, GfxDevType type, SGfxCaps* caps) {
  const SGfxDeviceTypeDesc* d = Type(adapter, type);
  if (!d || !caps) return GFX_E_INVALIDCALL;
  *caps = d->caps;
  // Set after the copy, so one description can serve at any adapter index without carrying the
  // right ordinal itself.
  caps->AdapterOrdinal = adapter;
  return GFX_OK;
}

GfxResult CRecordingSystem::CreateDevice(uint32_t adapter, GfxDevType type, GfxWindow focusWindow,
                                         uint32_t behavior, SGfxPresentParameters* params, IGfxDevice** device) {
  // Logged before any check, so refused calls appear too. Null params are logged as a default
  // record, and the result stays GFX_OK unless fail() overwrites it.
  SGfxCreateDeviceCall& call = m_creates.emplace_back(
      SGfxCreateDeviceCall{adapter, type, focusWindow, behavior, params ? *params : SGfxPresentParameters{}, GFX_OK});
  auto fail = [&](GfxResult r) { return call.result = r; };
  // Type() returns a const pointer, but the failure counter below has to be decremented. The write
  // is legal because m_desc itself is not const.
  SGfxDeviceTypeDesc* d = const_cast<SGfxDeviceTypeDesc*>(Type(adapter, type));
  if (!d || !params || !device) return fail(GFX_E_INVALIDCALL);
  // Scripted failures come before the parameter checks. With createFailures at 2, the first two
  // calls that reach this point return createResult and the third is judged on its parameters.
  if (d->createFailures > 0) {
    --d->createFailures;
    return fail(d->createResult);
  }
  // Exactly one kind of vertex processing; hardware and mixed need hardware transform and lighting,
  // a pure device needs hardware processing and a device that offers it.
  uint32_t vp = behavior & (GFX_CREATE_SOFTWARE_VERTEXPROCESSING | GFX_CREATE_HARDWARE_VERTEXPROCESSING |
                            GFX_CREATE_MIXED_VERTEXPROCESSING);
  // Comparing the masked bits with each single flag rejects both none and a combination: software
  // | hardware equals none of the three.
  if (vp != GFX_CREATE_SOFTWARE_VERTEXPROCESSING && vp != GFX_CREATE_HARDWARE_VERTEXPROCESSING &&
      vp != GFX_CREATE_MIXED_VERTEXPROCESSING)
    return fail(GFX_E_INVALIDCALL);
  if (vp != GFX_CREATE_SOFTWARE_VERTEXPROCESSING && !(d->caps.DevCaps & GFX_DEVCAPS_HWTRANSFORMANDLIGHT))
    return fail(GFX_E_INVALIDCALL);
  if ((behavior & GFX_CREATE_PUREDEVICE) &&
      (vp != GFX_CREATE_HARDWARE_VERTEXPROCESSING || !(d->caps.DevCaps & GFX_DEVCAPS_PUREDEVICE)))
    return fail(GFX_E_INVALIDCALL);
  const SGfxAdapterDesc& a = m_desc.adapters[adapter];
  if (params->Windowed) {
    if (!(d->caps.Caps2 & GFX_CAPS2_CANRENDERWINDOWED)) return fail(GFX_E_NOTAVAILABLE);
    // A windowed request may leave the back-buffer format unknown, and its size is not compared
    // with the mode list.
    if (params->BackBufferFormat != GFX_FMT_UNKNOWN && !Has(d->windowedFormats, params->BackBufferFormat))
      return fail(GFX_E_INVALIDCALL);
    if (!focusWindow && !params->hDeviceWindow) return fail(GFX_E_INVALIDCALL);
  } else {
    // Size and format must match one listed mode exactly; the refresh rate is not compared. With
    // the typical adapter 800 x 600 R5G6B5 is found, while 800 x 600 A8R8G8B8 is not.
    bool modeExists = std::any_of(a.modes.begin(), a.modes.end(), [&](const SGfxDisplayMode& m) {
      return m.Width == params->BackBufferWidth && m.Height == params->BackBufferHeight &&
             m.Format == params->BackBufferFormat;
    });
    if (!modeExists || !Has(d->fullScreenFormats, params->BackBufferFormat) || !focusWindow)
      return fail(GFX_E_INVALIDCALL);
  }
  // The depth format is read only when the automatic depth buffer is asked for; otherwise its
  // value does not matter.
  if (params->EnableAutoDepthStencil && !Has(d->depthFormats, params->AutoDepthStencilFormat))
    return fail(GFX_E_INVALIDCALL);
  SGfxCaps caps = d->caps;
  caps.AdapterOrdinal = adapter;
  auto* created = new CRecordingDevice(caps, *params, behavior, a.desktopMode);
  *params = created->PresentParameters();
  // A successful call's log entry is replaced by the parameters the device reports, the same ones
  // the caller gets back. A refused call keeps the parameters as they were passed.
  call.params = *params;
  // Reached only on success, so a refused call leaves LastDevice() pointing at the earlier device.
  m_last = created->Handle();
  *device = created;
  return GFX_OK;
}
