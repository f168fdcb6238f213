#pragma once
// Values and records of the program's 3D interface. Every number is the one Direct3D 8 uses for the
// same thing, so codes written into the scene (vertex formats 0x312 and 0x144, blend factors, cull
// modes, render-state numbers) mean the same on every implementation; the Direct3D 8 layer passes
// them through unchanged and its records share Direct3D 8's layout (checked there at compile time).
// No system header is included: the scene, its tests and the native build see only these types.
#include <cstdint>

using GfxResult = int32_t;
// An opaque window handle (HWND on Windows); the portable code only passes it through.
using GfxWindow = void*;

constexpr GfxResult GfxCode(uint32_t v) { return static_cast<GfxResult>(v); }
constexpr bool GfxFailed(GfxResult r) { return r < 0; }
constexpr bool GfxSucceeded(GfxResult r) { return r >= 0; }

// ---- Result codes --------------------------------------------------------------------------------
constexpr GfxResult GFX_OK = 0;
constexpr GfxResult GFX_E_FAIL = GfxCode(0x80004005);
constexpr GfxResult GFX_E_NOTIMPL = GfxCode(0x80004001);
constexpr GfxResult GFX_E_OUTOFMEMORY = GfxCode(0x8007000E);
constexpr GfxResult GFX_E_INVALIDARG = GfxCode(0x80070057);
constexpr GfxResult GFX_E_OUTOFVIDEOMEMORY = GfxCode(0x8876017C);
constexpr GfxResult GFX_E_WRONGTEXTUREFORMAT = GfxCode(0x88760818);
// ValidateDevice's refusals: a stage's colour or alpha operation or argument the device lacks, more
// stages than it can blend in one pass, a filter it does not support.
constexpr GfxResult GFX_E_UNSUPPORTEDCOLOROPERATION = GfxCode(0x88760819);
constexpr GfxResult GFX_E_UNSUPPORTEDCOLORARG = GfxCode(0x8876081A);
constexpr GfxResult GFX_E_UNSUPPORTEDALPHAOPERATION = GfxCode(0x8876081B);
constexpr GfxResult GFX_E_UNSUPPORTEDALPHAARG = GfxCode(0x8876081C);
constexpr GfxResult GFX_E_TOOMANYOPERATIONS = GfxCode(0x8876081D);
constexpr GfxResult GFX_E_CONFLICTINGTEXTUREFILTER = GfxCode(0x8876081E);
constexpr GfxResult GFX_E_UNSUPPORTEDFACTORVALUE = GfxCode(0x8876081F);
constexpr GfxResult GFX_E_NOTFOUND = GfxCode(0x88760866);
constexpr GfxResult GFX_E_MOREDATA = GfxCode(0x88760867);
constexpr GfxResult GFX_E_DEVICELOST = GfxCode(0x88760868);
constexpr GfxResult GFX_E_DEVICENOTRESET = GfxCode(0x88760869);
constexpr GfxResult GFX_E_NOTAVAILABLE = GfxCode(0x8876086A);
constexpr GfxResult GFX_E_INVALIDDEVICE = GfxCode(0x8876086B);
constexpr GfxResult GFX_E_INVALIDCALL = GfxCode(0x8876086C);
constexpr GfxResult GFX_E_DRIVERINVALIDCALL = GfxCode(0x8876086D);
// The 3D runtime itself is missing (no d3d8.dll, or Direct3DCreate8 failed). This is the application
// framework's "could not initialize Direct3D" code, reported by the layer so callers need no mapping.
constexpr GfxResult GFX_E_NODIRECT3D = GfxCode(0x82000001);

// The interface version the Direct3D 8 layer asks for (Direct3D 8.1 runtime).
constexpr uint32_t GFX_SDK_VERSION = 220;

// ---- Pixel formats -------------------------------------------------------------------------------
constexpr uint32_t GfxFourCC(char a, char b, char c, char d) {
  return uint32_t(uint8_t(a)) | uint32_t(uint8_t(b)) << 8 | uint32_t(uint8_t(c)) << 16 |
         uint32_t(uint8_t(d)) << 24;
}
enum GfxFormat : uint32_t {
  GFX_FMT_UNKNOWN = 0,
  GFX_FMT_R8G8B8 = 20,
  GFX_FMT_A8R8G8B8 = 21,
  GFX_FMT_X8R8G8B8 = 22,
  GFX_FMT_R5G6B5 = 23,
  GFX_FMT_X1R5G5B5 = 24,
  GFX_FMT_A1R5G5B5 = 25,
  GFX_FMT_A4R4G4B4 = 26,
  GFX_FMT_R3G3B2 = 27,
  GFX_FMT_A8 = 28,
  GFX_FMT_A8R3G3B2 = 29,
  GFX_FMT_X4R4G4B4 = 30,
  GFX_FMT_A2B10G10R10 = 31,
  GFX_FMT_G16R16 = 34,
  GFX_FMT_A8P8 = 40,
  GFX_FMT_P8 = 41,
  GFX_FMT_L8 = 50,
  GFX_FMT_A8L8 = 51,
  GFX_FMT_A4L4 = 52,
  GFX_FMT_DXT1 = GfxFourCC('D', 'X', 'T', '1'),
  GFX_FMT_DXT2 = GfxFourCC('D', 'X', 'T', '2'),
  GFX_FMT_DXT3 = GfxFourCC('D', 'X', 'T', '3'),
  GFX_FMT_DXT4 = GfxFourCC('D', 'X', 'T', '4'),
  GFX_FMT_DXT5 = GfxFourCC('D', 'X', 'T', '5'),
  GFX_FMT_D16_LOCKABLE = 70,
  GFX_FMT_D32 = 71,
  GFX_FMT_D15S1 = 73,
  GFX_FMT_D24S8 = 75,
  GFX_FMT_D24X8 = 77,
  GFX_FMT_D24X4S4 = 79,
  GFX_FMT_D16 = 80,
  GFX_FMT_VERTEXDATA = 100,
  GFX_FMT_INDEX16 = 101,
  GFX_FMT_INDEX32 = 102,
};

// Bytes per pixel of an uncompressed format (0 for compressed, depth-only and unknown formats).
uint32_t GfxFormatBytesPerPixel(GfxFormat format);
// True for DXT1..DXT5 (4 x 4 blocks of 8 bytes for DXT1, 16 for the others).
bool GfxFormatIsCompressed(GfxFormat format);
// Bytes of one row of pixels (compressed: one row of 4 x 4 blocks) for a width; 0 when unknown.
uint32_t GfxFormatPitch(GfxFormat format, uint32_t width);
// Rows of the memory layout for a height (compressed formats: rows of blocks).
uint32_t GfxFormatRows(GfxFormat format, uint32_t height);

// ---- Device types, behaviours, pools, usage, locks -------------------------------------------------
enum GfxDevType : uint32_t { GFX_DEVTYPE_HAL = 1, GFX_DEVTYPE_REF = 2, GFX_DEVTYPE_SW = 3 };

constexpr uint32_t GFX_CREATE_FPU_PRESERVE = 0x02;
constexpr uint32_t GFX_CREATE_MULTITHREADED = 0x04;
constexpr uint32_t GFX_CREATE_PUREDEVICE = 0x10;
constexpr uint32_t GFX_CREATE_SOFTWARE_VERTEXPROCESSING = 0x20;
constexpr uint32_t GFX_CREATE_HARDWARE_VERTEXPROCESSING = 0x40;
constexpr uint32_t GFX_CREATE_MIXED_VERTEXPROCESSING = 0x80;

enum GfxPool : uint32_t { GFX_POOL_DEFAULT = 0, GFX_POOL_MANAGED = 1, GFX_POOL_SYSTEMMEM = 2 };

constexpr uint32_t GFX_USAGE_RENDERTARGET = 0x01;
constexpr uint32_t GFX_USAGE_DEPTHSTENCIL = 0x02;
constexpr uint32_t GFX_USAGE_WRITEONLY = 0x08;
constexpr uint32_t GFX_USAGE_SOFTWAREPROCESSING = 0x10;
constexpr uint32_t GFX_USAGE_DONOTCLIP = 0x20;
constexpr uint32_t GFX_USAGE_POINTS = 0x40;
constexpr uint32_t GFX_USAGE_DYNAMIC = 0x200;

// SGfxPresentParameters::Flags: the back buffer may be locked (read back by the program).
constexpr uint32_t GFX_PRESENTFLAG_LOCKABLE_BACKBUFFER = 0x00000001;
constexpr uint32_t GFX_LOCK_READONLY = 0x0010;
constexpr uint32_t GFX_LOCK_NOSYSLOCK = 0x0800;
constexpr uint32_t GFX_LOCK_NOOVERWRITE = 0x1000;
constexpr uint32_t GFX_LOCK_DISCARD = 0x2000;

enum GfxResourceType : uint32_t {
  GFX_RTYPE_SURFACE = 1,
  GFX_RTYPE_VOLUME = 2,
  GFX_RTYPE_TEXTURE = 3,
  GFX_RTYPE_VOLUMETEXTURE = 4,
  GFX_RTYPE_CUBETEXTURE = 5,
  GFX_RTYPE_VERTEXBUFFER = 6,
  GFX_RTYPE_INDEXBUFFER = 7,
};

enum GfxSwapEffect : uint32_t {
  GFX_SWAPEFFECT_DISCARD = 1,
  GFX_SWAPEFFECT_FLIP = 2,
  GFX_SWAPEFFECT_COPY = 3,
  GFX_SWAPEFFECT_COPY_VSYNC = 4,
};
constexpr uint32_t GFX_MULTISAMPLE_NONE = 0;
constexpr uint32_t GFX_ENUM_NO_WHQL_LEVEL = 2;
constexpr uint32_t GFX_CURSOR_IMMEDIATE_UPDATE = 1;

constexpr uint32_t GFX_CLEAR_TARGET = 1;
constexpr uint32_t GFX_CLEAR_ZBUFFER = 2;
constexpr uint32_t GFX_CLEAR_STENCIL = 4;

// ---- Primitives and vertex formats ----------------------------------------------------------------
enum GfxPrimitiveType : uint32_t {
  GFX_PT_POINTLIST = 1,
  GFX_PT_LINELIST = 2,
  GFX_PT_LINESTRIP = 3,
  GFX_PT_TRIANGLELIST = 4,
  GFX_PT_TRIANGLESTRIP = 5,
  GFX_PT_TRIANGLEFAN = 6,
};
// Vertices used by count primitives of a type (0 for an unknown type).
uint32_t GfxVertexCount(GfxPrimitiveType type, uint32_t primitiveCount);

// Flexible vertex format bits; SetVertexShader takes such a combination.
constexpr uint32_t GFX_FVF_XYZ = 0x002;
constexpr uint32_t GFX_FVF_XYZRHW = 0x004;
constexpr uint32_t GFX_FVF_XYZB1 = 0x006;
constexpr uint32_t GFX_FVF_POSITION_MASK = 0x00E;
constexpr uint32_t GFX_FVF_NORMAL = 0x010;
constexpr uint32_t GFX_FVF_PSIZE = 0x020;
constexpr uint32_t GFX_FVF_DIFFUSE = 0x040;
constexpr uint32_t GFX_FVF_SPECULAR = 0x080;
constexpr uint32_t GFX_FVF_TEXCOUNT_MASK = 0xF00;
constexpr uint32_t GFX_FVF_TEXCOUNT_SHIFT = 8;
constexpr uint32_t GFX_FVF_TEX0 = 0x000;
constexpr uint32_t GFX_FVF_TEX1 = 0x100;
constexpr uint32_t GFX_FVF_TEX2 = 0x200;
constexpr uint32_t GFX_FVF_TEX3 = 0x300;
constexpr uint32_t GFX_FVF_LASTBETA_UBYTE4 = 0x1000;
// Fish and food: position, normal, three coordinate pairs (48 bytes).
constexpr uint32_t GFX_FVF_MESH = GFX_FVF_XYZ | GFX_FVF_NORMAL | GFX_FVF_TEX3;  // 0x312
// Screen space: position with reciprocal w, diffuse, one coordinate pair (28 bytes).
constexpr uint32_t GFX_FVF_SCREEN = GFX_FVF_XYZRHW | GFX_FVF_DIFFUSE | GFX_FVF_TEX1;  // 0x144
// Bytes per vertex of a vertex format (0 when the position bits are missing or invalid).
uint32_t GfxFvfStride(uint32_t fvf);

// ---- Render states ---------------------------------------------------------------------------------
enum GfxRenderState : uint32_t {
  GFX_RS_ZENABLE = 7,
  GFX_RS_FILLMODE = 8,
  GFX_RS_SHADEMODE = 9,
  GFX_RS_LINEPATTERN = 10,
  GFX_RS_ZWRITEENABLE = 14,
  GFX_RS_ALPHATESTENABLE = 15,
  GFX_RS_LASTPIXEL = 16,
  GFX_RS_SRCBLEND = 19,
  GFX_RS_DESTBLEND = 20,
  GFX_RS_CULLMODE = 22,
  GFX_RS_ZFUNC = 23,
  GFX_RS_ALPHAREF = 24,
  GFX_RS_ALPHAFUNC = 25,
  GFX_RS_DITHERENABLE = 26,
  GFX_RS_ALPHABLENDENABLE = 27,
  GFX_RS_FOGENABLE = 28,
  GFX_RS_SPECULARENABLE = 29,
  GFX_RS_FOGCOLOR = 34,
  GFX_RS_FOGTABLEMODE = 35,
  GFX_RS_FOGSTART = 36,
  GFX_RS_FOGEND = 37,
  GFX_RS_FOGDENSITY = 38,
  GFX_RS_EDGEANTIALIAS = 40,
  GFX_RS_ZBIAS = 47,
  GFX_RS_RANGEFOGENABLE = 48,
  GFX_RS_STENCILENABLE = 52,
  GFX_RS_STENCILFAIL = 53,
  GFX_RS_STENCILZFAIL = 54,
  GFX_RS_STENCILPASS = 55,
  GFX_RS_STENCILFUNC = 56,
  GFX_RS_STENCILREF = 57,
  GFX_RS_STENCILMASK = 58,
  GFX_RS_STENCILWRITEMASK = 59,
  GFX_RS_TEXTUREFACTOR = 60,
  GFX_RS_WRAP0 = 128,
  GFX_RS_CLIPPING = 136,
  GFX_RS_LIGHTING = 137,
  GFX_RS_AMBIENT = 139,
  GFX_RS_FOGVERTEXMODE = 140,
  GFX_RS_COLORVERTEX = 141,
  GFX_RS_LOCALVIEWER = 142,
  GFX_RS_NORMALIZENORMALS = 143,
  GFX_RS_DIFFUSEMATERIALSOURCE = 145,
  GFX_RS_SPECULARMATERIALSOURCE = 146,
  GFX_RS_AMBIENTMATERIALSOURCE = 147,
  GFX_RS_EMISSIVEMATERIALSOURCE = 148,
  GFX_RS_VERTEXBLEND = 151,
  GFX_RS_CLIPPLANEENABLE = 152,
  GFX_RS_SOFTWAREVERTEXPROCESSING = 153,
  GFX_RS_POINTSIZE = 154,
  GFX_RS_POINTSIZE_MIN = 155,
  GFX_RS_POINTSPRITEENABLE = 156,
  GFX_RS_POINTSCALEENABLE = 157,
  GFX_RS_POINTSCALE_A = 158,
  GFX_RS_POINTSCALE_B = 159,
  GFX_RS_POINTSCALE_C = 160,
  GFX_RS_MULTISAMPLEANTIALIAS = 161,
  GFX_RS_MULTISAMPLEMASK = 162,
  GFX_RS_PATCHEDGESTYLE = 163,
  GFX_RS_PATCHSEGMENTS = 164,
  GFX_RS_POINTSIZE_MAX = 166,
  GFX_RS_INDEXEDVERTEXBLENDENABLE = 167,
  GFX_RS_COLORWRITEENABLE = 168,
  GFX_RS_TWEENFACTOR = 170,
  GFX_RS_BLENDOP = 171,
  GFX_RS_POSITIONORDER = 172,
  GFX_RS_NORMALORDER = 173,
};
// Render-state numbers stay below this (the recording device keeps a table this large).
constexpr uint32_t GFX_RS_LIMIT = 256;

enum GfxBlend : uint32_t {
  GFX_BLEND_ZERO = 1,
  GFX_BLEND_ONE = 2,
  GFX_BLEND_SRCCOLOR = 3,
  GFX_BLEND_INVSRCCOLOR = 4,
  GFX_BLEND_SRCALPHA = 5,
  GFX_BLEND_INVSRCALPHA = 6,
  GFX_BLEND_DESTALPHA = 7,
  GFX_BLEND_INVDESTALPHA = 8,
  GFX_BLEND_DESTCOLOR = 9,
  GFX_BLEND_INVDESTCOLOR = 10,
  GFX_BLEND_SRCALPHASAT = 11,
  GFX_BLEND_BOTHSRCALPHA = 12,
  GFX_BLEND_BOTHINVSRCALPHA = 13,
};
enum GfxBlendOp : uint32_t {
  GFX_BLENDOP_ADD = 1,
  GFX_BLENDOP_SUBTRACT = 2,
  GFX_BLENDOP_REVSUBTRACT = 3,
  GFX_BLENDOP_MIN = 4,
  GFX_BLENDOP_MAX = 5,
};
enum GfxCmpFunc : uint32_t {
  GFX_CMP_NEVER = 1,
  GFX_CMP_LESS = 2,
  GFX_CMP_EQUAL = 3,
  GFX_CMP_LESSEQUAL = 4,
  GFX_CMP_GREATER = 5,
  GFX_CMP_NOTEQUAL = 6,
  GFX_CMP_GREATEREQUAL = 7,
  GFX_CMP_ALWAYS = 8,
};
enum GfxCull : uint32_t { GFX_CULL_NONE = 1, GFX_CULL_CW = 2, GFX_CULL_CCW = 3 };
enum GfxFillMode : uint32_t { GFX_FILL_POINT = 1, GFX_FILL_WIREFRAME = 2, GFX_FILL_SOLID = 3 };
enum GfxShadeMode : uint32_t { GFX_SHADE_FLAT = 1, GFX_SHADE_GOURAUD = 2, GFX_SHADE_PHONG = 3 };
enum GfxZBufferType : uint32_t { GFX_ZB_FALSE = 0, GFX_ZB_TRUE = 1, GFX_ZB_USEW = 2 };
enum GfxStencilOp : uint32_t { GFX_STENCILOP_KEEP = 1 };
enum GfxMaterialSource : uint32_t {
  GFX_MCS_MATERIAL = 0,
  GFX_MCS_COLOR1 = 1,
  GFX_MCS_COLOR2 = 2,
};

// ---- Texture stage states --------------------------------------------------------------------------
enum GfxTextureStageState : uint32_t {
  GFX_TSS_COLOROP = 1,
  GFX_TSS_COLORARG1 = 2,
  GFX_TSS_COLORARG2 = 3,
  GFX_TSS_ALPHAOP = 4,
  GFX_TSS_ALPHAARG1 = 5,
  GFX_TSS_ALPHAARG2 = 6,
  GFX_TSS_BUMPENVMAT00 = 7,
  GFX_TSS_BUMPENVMAT01 = 8,
  GFX_TSS_BUMPENVMAT10 = 9,
  GFX_TSS_BUMPENVMAT11 = 10,
  GFX_TSS_TEXCOORDINDEX = 11,
  GFX_TSS_ADDRESSU = 13,
  GFX_TSS_ADDRESSV = 14,
  GFX_TSS_BORDERCOLOR = 15,
  GFX_TSS_MAGFILTER = 16,
  GFX_TSS_MINFILTER = 17,
  GFX_TSS_MIPFILTER = 18,
  GFX_TSS_MIPMAPLODBIAS = 19,
  GFX_TSS_MAXMIPLEVEL = 20,
  GFX_TSS_MAXANISOTROPY = 21,
  GFX_TSS_BUMPENVLSCALE = 22,
  GFX_TSS_BUMPENVLOFFSET = 23,
  GFX_TSS_TEXTURETRANSFORMFLAGS = 24,
  GFX_TSS_ADDRESSW = 25,
  GFX_TSS_COLORARG0 = 26,
  GFX_TSS_ALPHAARG0 = 27,
  GFX_TSS_RESULTARG = 28,
};
constexpr uint32_t GFX_TSS_LIMIT = 32;
constexpr uint32_t GFX_MAX_TEXTURE_STAGES = 8;
constexpr uint32_t GFX_MAX_STREAMS = 16;

enum GfxTextureOp : uint32_t {
  GFX_TOP_DISABLE = 1,
  GFX_TOP_SELECTARG1 = 2,
  GFX_TOP_SELECTARG2 = 3,
  GFX_TOP_MODULATE = 4,
  GFX_TOP_MODULATE2X = 5,
  GFX_TOP_MODULATE4X = 6,
  GFX_TOP_ADD = 7,
  GFX_TOP_ADDSIGNED = 8,
  GFX_TOP_ADDSIGNED2X = 9,
  GFX_TOP_SUBTRACT = 10,
  GFX_TOP_ADDSMOOTH = 11,
  GFX_TOP_BLENDDIFFUSEALPHA = 12,
  GFX_TOP_BLENDTEXTUREALPHA = 13,
  GFX_TOP_BLENDFACTORALPHA = 14,
  GFX_TOP_BLENDTEXTUREALPHAPM = 15,
  GFX_TOP_BLENDCURRENTALPHA = 16,
};
constexpr uint32_t GFX_TA_DIFFUSE = 0x00;
constexpr uint32_t GFX_TA_CURRENT = 0x01;
constexpr uint32_t GFX_TA_TEXTURE = 0x02;
constexpr uint32_t GFX_TA_TFACTOR = 0x03;
constexpr uint32_t GFX_TA_SPECULAR = 0x04;
constexpr uint32_t GFX_TA_COMPLEMENT = 0x10;
constexpr uint32_t GFX_TA_ALPHAREPLICATE = 0x20;

enum GfxTextureFilter : uint32_t {
  GFX_TEXF_NONE = 0,
  GFX_TEXF_POINT = 1,
  GFX_TEXF_LINEAR = 2,
  GFX_TEXF_ANISOTROPIC = 3,
};
enum GfxTextureAddress : uint32_t {
  GFX_TADDRESS_WRAP = 1,
  GFX_TADDRESS_MIRROR = 2,
  GFX_TADDRESS_CLAMP = 3,
  GFX_TADDRESS_BORDER = 4,
};
constexpr uint32_t GFX_TTFF_DISABLE = 0;

// ---- Transforms, lights ------------------------------------------------------------------------------
enum GfxTransformState : uint32_t {
  GFX_TS_VIEW = 2,
  GFX_TS_PROJECTION = 3,
  GFX_TS_TEXTURE0 = 16,
  GFX_TS_TEXTURE7 = 23,
  GFX_TS_WORLD = 256,
};
enum GfxLightType : uint32_t {
  GFX_LIGHT_POINT = 1,
  GFX_LIGHT_SPOT = 2,
  GFX_LIGHT_DIRECTIONAL = 3,
};

// ---- Capability bits used by the program ---------------------------------------------------------------
constexpr uint32_t GFX_CAPS2_CANRENDERWINDOWED = 0x0080000;
constexpr uint32_t GFX_CAPS2_CANMANAGERESOURCE = 0x10000000;
constexpr uint32_t GFX_CAPS2_DYNAMICTEXTURES = 0x20000000;
constexpr uint32_t GFX_DEVCAPS_HWTRANSFORMANDLIGHT = 0x0010000;
constexpr uint32_t GFX_DEVCAPS_PUREDEVICE = 0x0100000;
constexpr uint32_t GFX_CURSORCAPS_COLOR = 1;
constexpr uint32_t GFX_CURSORCAPS_LOWRES = 2;
// Blend-factor capability bits (SrcBlendCaps, DestBlendCaps): bit (factor - 1).
constexpr uint32_t GFX_PBLENDCAPS_ZERO = 0x0001;
constexpr uint32_t GFX_PBLENDCAPS_ONE = 0x0002;
constexpr uint32_t GFX_PBLENDCAPS_SRCCOLOR = 0x0004;
constexpr uint32_t GFX_PBLENDCAPS_INVSRCCOLOR = 0x0008;
constexpr uint32_t GFX_PBLENDCAPS_SRCALPHA = 0x0010;
constexpr uint32_t GFX_PBLENDCAPS_INVSRCALPHA = 0x0020;
constexpr uint32_t GFX_PBLENDCAPS_DESTALPHA = 0x0040;
constexpr uint32_t GFX_PBLENDCAPS_INVDESTALPHA = 0x0080;
constexpr uint32_t GFX_PBLENDCAPS_DESTCOLOR = 0x0100;
constexpr uint32_t GFX_PBLENDCAPS_INVDESTCOLOR = 0x0200;
// Comparison capability bits (ZCmpCaps, AlphaCmpCaps): bit (function - 1).
constexpr uint32_t GFX_PCMPCAPS_NEVER = 0x01;
constexpr uint32_t GFX_PCMPCAPS_GREATEREQUAL = 0x40;
constexpr uint32_t GFX_PCMPCAPS_ALWAYS = 0x80;
constexpr uint32_t GFX_PTEXTURECAPS_POW2 = 0x00002;
constexpr uint32_t GFX_PTEXTURECAPS_ALPHA = 0x00004;
constexpr uint32_t GFX_PTEXTURECAPS_SQUAREONLY = 0x00020;
constexpr uint32_t GFX_PTFILTERCAPS_MINFPOINT = 0x00000100;
constexpr uint32_t GFX_PTFILTERCAPS_MINFLINEAR = 0x00000200;
constexpr uint32_t GFX_PTFILTERCAPS_MAGFPOINT = 0x01000000;
constexpr uint32_t GFX_PTFILTERCAPS_MAGFLINEAR = 0x02000000;

// ---- Records -----------------------------------------------------------------------------------------
struct SGfxColorValue {
  float r, g, b, a;
};
struct SGfxVector {
  float x, y, z;
};
// Row-vector convention, like Direct3D: rows are side, up, forward, position.
struct SGfxMatrix {
  float m[4][4];
};
SGfxMatrix GfxIdentityMatrix();

struct SGfxMaterial {
  SGfxColorValue Diffuse, Ambient, Specular, Emissive;
  float Power;
};
struct SGfxLight {
  GfxLightType Type;
  SGfxColorValue Diffuse, Specular, Ambient;
  SGfxVector Position, Direction;
  float Range, Falloff, Attenuation0, Attenuation1, Attenuation2, Theta, Phi;
};
struct SGfxViewport {
  uint32_t X, Y, Width, Height;
  float MinZ, MaxZ;
};
struct SGfxRect {
  int32_t left, top, right, bottom;
};
struct SGfxPoint {
  int32_t x, y;
};
struct SGfxDisplayMode {
  uint32_t Width, Height, RefreshRate;
  GfxFormat Format;
};
struct SGfxAdapterIdentifier {
  char Driver[512];
  char Description[512];
  int64_t DriverVersion;
  uint32_t VendorId, DeviceId, SubSysId, Revision;
  uint8_t DeviceIdentifier[16];
  uint32_t WHQLLevel;
};
struct SGfxPresentParameters {
  uint32_t BackBufferWidth = 0, BackBufferHeight = 0;
  GfxFormat BackBufferFormat = GFX_FMT_UNKNOWN;
  uint32_t BackBufferCount = 1;
  uint32_t MultiSampleType = GFX_MULTISAMPLE_NONE;
  GfxSwapEffect SwapEffect = GFX_SWAPEFFECT_DISCARD;
  GfxWindow hDeviceWindow = nullptr;
  int32_t Windowed = 1;
  int32_t EnableAutoDepthStencil = 0;
  GfxFormat AutoDepthStencilFormat = GFX_FMT_UNKNOWN;
  uint32_t Flags = 0;
  uint32_t FullScreen_RefreshRateInHz = 0;
  uint32_t FullScreen_PresentationInterval = 0;
};
struct SGfxSurfaceDesc {
  GfxFormat Format;
  GfxResourceType Type;
  uint32_t Usage;
  GfxPool Pool;
  uint32_t Size;
  uint32_t MultiSampleType;
  uint32_t Width, Height;
};
struct SGfxVertexBufferDesc {
  GfxFormat Format;
  GfxResourceType Type;
  uint32_t Usage;
  GfxPool Pool;
  uint32_t Size;
  uint32_t FVF;
};
struct SGfxIndexBufferDesc {
  GfxFormat Format;
  GfxResourceType Type;
  uint32_t Usage;
  GfxPool Pool;
  uint32_t Size;
};
struct SGfxLockedRect {
  int32_t Pitch;
  void* pBits;
};

// Device capabilities, field for field as Direct3D 8 reports them.
struct SGfxCaps {
  GfxDevType DeviceType;
  uint32_t AdapterOrdinal;
  uint32_t Caps, Caps2, Caps3, PresentationIntervals;
  uint32_t CursorCaps;
  uint32_t DevCaps;
  uint32_t PrimitiveMiscCaps, RasterCaps, ZCmpCaps, SrcBlendCaps, DestBlendCaps, AlphaCmpCaps, ShadeCaps;
  uint32_t TextureCaps, TextureFilterCaps, CubeTextureFilterCaps, VolumeTextureFilterCaps;
  uint32_t TextureAddressCaps, VolumeTextureAddressCaps;
  uint32_t LineCaps;
  uint32_t MaxTextureWidth, MaxTextureHeight;
  uint32_t MaxVolumeExtent;
  uint32_t MaxTextureRepeat, MaxTextureAspectRatio, MaxAnisotropy;
  float MaxVertexW;
  float GuardBandLeft, GuardBandTop, GuardBandRight, GuardBandBottom;
  float ExtentsAdjust;
  uint32_t StencilCaps;
  uint32_t FVFCaps, TextureOpCaps, MaxTextureBlendStages, MaxSimultaneousTextures;
  uint32_t VertexProcessingCaps, MaxActiveLights, MaxUserClipPlanes, MaxVertexBlendMatrices;
  uint32_t MaxVertexBlendMatrixIndex;
  float MaxPointSize;
  uint32_t MaxPrimitiveCount, MaxVertexIndex, MaxStreams, MaxStreamStride;
  uint32_t VertexShaderVersion, MaxVertexShaderConst;
  uint32_t PixelShaderVersion;
  float MaxPixelShaderValue;
};
