// The control's module: its entry point, class factory, unload rule and self-registration.
#include <olectl.h>

#include <cstdio>
#include <string>

#include "desktop_control/OcxIdentity_win.h"
#include "settings/RegistryKey.h"

namespace {

// DllMain sets this before the module's other functions use it. Path and string lookups need it,
// because a null handle would refer to the host program instead of this module.
HINSTANCE g_module = nullptr;
LONG g_objects = 0;  // live control objects
LONG g_locks = 0;    // IClassFactory::LockServer

class COcxClassFactory final : public IClassFactory {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IClassFactory) {
      *object = static_cast<IClassFactory*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  // The factory is a static object; its references only keep the module loaded.
  ULONG STDMETHODCALLTYPE AddRef() override {
    // References share the counter with LockServer, so DllCanUnloadNow answers S_FALSE while a
    // client still holds the factory. The returned 2 and the 1 from Release are fixed figures,
    // since no count reaching zero ever destroys this object.
    InterlockedIncrement(&g_locks);
    return 2;
  }
  ULONG STDMETHODCALLTYPE Release() override {
    InterlockedDecrement(&g_locks);
    return 1;
  }
  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    // A control can't be built as part of an outer object, so a non-null outer is refused before
    // anything is created.
    if (outer) return CLASS_E_NOAGGREGATION;
    return CreateOcxControl(iid, object);
  }
  HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override {
    if (lock)
      InterlockedIncrement(&g_locks);
    else
      InterlockedDecrement(&g_locks);
    return S_OK;
  }
};

COcxClassFactory g_factory;

// Gives the braced form that registry keys use, such as "{3F61C2E8-94B7-4D05-A1C3-62E0F57B9A14}".
// That is 38 characters plus the terminator, so 64 is enough, and being plain ASCII it survives
// the code page conversion.
std::string GuidText(REFGUID id) {
  wchar_t wide[64] = {};
  StringFromGUID2(id, wide, 64);
  char text[64] = {};
  WideCharToMultiByte(CP_ACP, 0, wide, -1, text, sizeof(text), nullptr, nullptr);
  return text;
}

std::wstring ModulePathWide() {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(g_module, path, MAX_PATH);
  return path;
}

std::string ModulePath() {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(g_module, path, MAX_PATH);
  return path;
}

// A missing string resource yields an empty name, which WriteClassValues treats as failure.
std::string TypeName() {
  char text[128] = {};
  if (LoadStringA(g_module, kOcxTypeNameString, text, sizeof(text)) <= 0) return "";
  return text;
}

// One default or named string value under HKEY_CLASSES_ROOT.
struct SClassValue {
  std::string key;
  const char* name;  // nullptr: the default value
  std::string text;
};

bool WriteClassValues() {
  const std::string classKey = "CLSID\\" + GuidText(kOcxClassId);
  const std::string module = ModulePath();
  const std::string typeName = TypeName();
  char miscStatus[16];
  // The status flags are stored as decimal text: 0x20191 becomes "131473".
  std::snprintf(miscStatus, sizeof(miscStatus), "%lu", static_cast<unsigned long>(kOcxMiscStatus));
  char version[16];
  std::snprintf(version, sizeof(version), "%u.%u", kOcxVersionMajor, kOcxVersionMinor);
  char bitmap[MAX_PATH + 16];
  std::snprintf(bitmap, sizeof(bitmap), "%s, %u", module.c_str(), kOcxToolboxBitmap);
  // The plain MiscStatus value is the fallback for other aspects, while the subkey "1" holds the
  // flags for DVASPECT_CONTENT, whose value is 1.
  const SClassValue values[] = {
      {kOcxProgId, nullptr, typeName},
      {std::string(kOcxProgId) + "\\CLSID", nullptr, GuidText(kOcxClassId)},
      {classKey, nullptr, typeName},
      {classKey + "\\InprocServer32", nullptr, module},
      {classKey + "\\InprocServer32", "ThreadingModel", "Apartment"},
      {classKey + "\\ProgID", nullptr, kOcxProgId},
      {classKey + "\\Control", nullptr, ""},
      {classKey + "\\MiscStatus", nullptr, "0"},
      {classKey + "\\MiscStatus\\1", nullptr, miscStatus},
      {classKey + "\\TypeLib", nullptr, GuidText(kOcxTypeLibraryId)},
      {classKey + "\\Version", nullptr, version},
      {classKey + "\\ToolboxBitmap32", nullptr, bitmap},
  };
  // Checked before the loop, so a missing name fails with the registry still untouched.
  if (typeName.empty()) return false;
  for (const SClassValue& value : values) {
    CRegistryKey key;
    if (!key.CreateOrOpen(RegistryRoot::ClassesRoot, value.key.c_str()) ||
        !key.WriteString(value.name, value.text.c_str()))
      return false;
  }
  return true;
}

bool DeleteClassKeys() {
  bool removed = true;
  // Everything WriteClassValues writes lies under one of these two keys.
  for (const std::string& key : {"CLSID\\" + GuidText(kOcxClassId), std::string(kOcxProgId)}) {
    CRegistryKey probe;
    // A key that can't be opened is skipped without counting as a failure, so unregistering a
    // control that was never registered still succeeds.
    if (probe.OpenForReading(RegistryRoot::ClassesRoot, key.c_str())) {
      probe.Close();
      // The deletion stands left of the && so that it still runs for the second key when the first
      // one failed.
      removed = CRegistryKey::DeleteKey(RegistryRoot::ClassesRoot, key.c_str()) && removed;
    }
  }
  return removed;
}

}  // namespace

HINSTANCE OcxModule() { return g_module; }
void OcxObjectCreated() { InterlockedIncrement(&g_objects); }
void OcxObjectDestroyed() { InterlockedDecrement(&g_objects); }

extern "C" {

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    g_module = instance;
    // DllMain acts on process attach alone, so thread notifications would be wasted calls.
    DisableThreadLibraryCalls(instance);
  }
  return TRUE;
}

// Both counts must be zero: a live object or a held factory would otherwise be left pointing at
// unloaded code.
STDAPI DllCanUnloadNow() { return g_objects == 0 && g_locks == 0 ? S_OK : S_FALSE; }

STDAPI DllGetClassObject(REFCLSID classId, REFIID iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (classId != kOcxClassId) return CLASS_E_CLASSNOTAVAILABLE;
  // QueryInterface adds the reference that the caller then owns.
  return g_factory.QueryInterface(iid, object);
}

STDAPI DllRegisterServer() {
  // The type library goes first, and its failure ends registration before any class key is
  // written.
  if (FAILED(RegisterOcxTypeLibrary(ModulePathWide().c_str()))) return SELFREG_E_TYPELIB;
  if (!WriteClassValues()) return SELFREG_E_CLASS;
  return S_OK;
}

STDAPI DllUnregisterServer() {
  if (FAILED(UnregisterOcxTypeLibrary(ModulePathWide().c_str()))) return SELFREG_E_TYPELIB;
  if (!DeleteClassKeys()) return SELFREG_E_CLASS;
  return S_OK;
}

}  // extern "C"
