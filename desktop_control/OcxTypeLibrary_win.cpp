// The control's type library. The MinGW tool chain has no IDL compiler, so the library is written
// by the system's own type library writer when the control is registered, into "Lumareef.tlb" beside
// the control, and removed again when it is unregistered.
#include "desktop_control/OcxIdentity_win.h"

#include <oleauto.h>

#include <string>

namespace {

// Takes the pointer by reference to clear it and accepts null, so cleanup can run in full
// whichever step failed.
template <class T>
void Release(T*& pointer) {
  if (pointer) pointer->Release();
  pointer = nullptr;
}

std::wstring TypeLibraryPath(const wchar_t* modulePath) {
  std::wstring path = modulePath;
  const size_t slash = path.find_last_of(L"\\/");
  const size_t dot = path.find_last_of(L'.');
  // A dot counts only after the last separator: "C:\app\control.ocx" becomes "C:\app\control.tlb",
  // while "C:\my.app\control" keeps its folder name and gets ".tlb" appended.
  if (dot != std::wstring::npos && (slash == std::wstring::npos || dot > slash)) path.erase(dot);
  return path + L".tlb";
}

// An empty dispatch interface derived from IDispatch (the control's properties and its events: none).
HRESULT AddDispatchInterface(ICreateTypeLib2* library, ITypeInfo* dispatchInfo, const wchar_t* name,
                             REFGUID id, ITypeInfo** created) {
  // Each step runs only if the ones before it succeeded, so the first error falls through to the
  // release and is returned.
  ICreateTypeInfo* info = nullptr;
  HRESULT hr = library->CreateTypeInfo(const_cast<LPOLESTR>(name), TKIND_DISPATCH, &info);
  HREFTYPE dispatchRef = 0;
  if (SUCCEEDED(hr)) hr = info->SetGuid(id);
  if (SUCCEEDED(hr)) hr = info->SetVersion(kOcxVersionMajor, kOcxVersionMinor);
  // A type must first import a reference to IDispatch before it can name it as its base. The
  // handle is valid only inside the type info that issued it.
  if (SUCCEEDED(hr)) hr = info->AddRefTypeInfo(dispatchInfo, &dispatchRef);
  if (SUCCEEDED(hr)) hr = info->AddImplType(0, dispatchRef);
  if (SUCCEEDED(hr)) hr = info->LayOut();
  // On success the caller owns this reference, which outlives the release of the creation
  // interface below.
  if (SUCCEEDED(hr)) hr = info->QueryInterface(IID_ITypeInfo, reinterpret_cast<void**>(created));
  Release(info);
  return hr;
}

HRESULT WriteTypeLibrary(const std::wstring& path) {
  ITypeLib* standard = nullptr;
  ITypeInfo* dispatchInfo = nullptr;
  ICreateTypeLib2* library = nullptr;
  ITypeInfo* properties = nullptr;
  ITypeInfo* events = nullptr;
  ICreateTypeInfo* coclass = nullptr;
  // The system's standard library supplies the description of IDispatch that both interfaces
  // derive from.
  HRESULT hr = LoadTypeLib(L"stdole2.tlb", &standard);
  if (SUCCEEDED(hr)) hr = standard->GetTypeInfoOfGuid(IID_IDispatch, &dispatchInfo);
  // The platform given here must match the one passed to UnRegisterTypeLib, or the registration
  // would not be found again.
  if (SUCCEEDED(hr)) hr = CreateTypeLib2(SYS_WIN64, path.c_str(), &library);
  if (SUCCEEDED(hr)) hr = library->SetGuid(kOcxTypeLibraryId);
  if (SUCCEEDED(hr)) hr = library->SetName(const_cast<LPOLESTR>(L"LumareefOcxLib"));
  if (SUCCEEDED(hr)) hr = library->SetDocString(const_cast<LPOLESTR>(L"LumareefOcx ActiveX Control module"));
  if (SUCCEEDED(hr)) hr = library->SetVersion(kOcxVersionMajor, kOcxVersionMinor);
  if (SUCCEEDED(hr)) hr = library->SetLcid(LOCALE_NEUTRAL);
  if (SUCCEEDED(hr)) hr = AddDispatchInterface(library, dispatchInfo, L"_DLumareefOcx", kOcxDispatchId, &properties);
  if (SUCCEEDED(hr))
    hr = AddDispatchInterface(library, dispatchInfo, L"_DLumareefOcxEvents", kOcxEventsId, &events);
  if (SUCCEEDED(hr)) hr = library->CreateTypeInfo(const_cast<LPOLESTR>(L"LumareefOcx"), TKIND_COCLASS, &coclass);
  HREFTYPE propertiesRef = 0, eventsRef = 0;
  if (SUCCEEDED(hr)) hr = coclass->SetGuid(kOcxClassId);
  if (SUCCEEDED(hr)) hr = coclass->SetDocString(const_cast<LPOLESTR>(L"LumareefOcx Control"));
  if (SUCCEEDED(hr)) hr = coclass->SetTypeFlags(TYPEFLAG_FCANCREATE | TYPEFLAG_FCONTROL);
  // The coclass lists its interfaces by index, and the flags are set by that same index: 0 is the
  // default interface for properties, 1 the one for events.
  if (SUCCEEDED(hr)) hr = coclass->AddRefTypeInfo(properties, &propertiesRef);
  if (SUCCEEDED(hr)) hr = coclass->AddImplType(0, propertiesRef);
  if (SUCCEEDED(hr)) hr = coclass->SetImplTypeFlags(0, IMPLTYPEFLAG_FDEFAULT);
  if (SUCCEEDED(hr)) hr = coclass->AddRefTypeInfo(events, &eventsRef);
  if (SUCCEEDED(hr)) hr = coclass->AddImplType(1, eventsRef);
  // The source flag says that the control calls this interface on its container rather than
  // implementing it. Each direction has its own default, so both entries carry that flag.
  if (SUCCEEDED(hr)) hr = coclass->SetImplTypeFlags(1, IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE);
  if (SUCCEEDED(hr)) hr = coclass->LayOut();
  // The file is written to disk here, so a failure in an earlier step saves nothing.
  if (SUCCEEDED(hr)) hr = library->SaveAllChanges();
  Release(coclass);
  Release(events);
  Release(properties);
  Release(library);
  Release(dispatchInfo);
  Release(standard);
  return hr;
}

}  // namespace

HRESULT RegisterOcxTypeLibrary(const wchar_t* modulePath) {
  const std::wstring path = TypeLibraryPath(modulePath);
  HRESULT hr = WriteTypeLibrary(path);
  ITypeLib* library = nullptr;
  // REGKIND_NONE loads the new file without registering it, leaving that to the explicit call
  // below, which also passes a help folder.
  if (SUCCEEDED(hr)) hr = LoadTypeLibEx(path.c_str(), REGKIND_NONE, &library);
  if (SUCCEEDED(hr)) {
    // The trailing separator is kept: "C:\app\control.tlb" gives "C:\app\". Without a separator,
    // npos + 1 wraps to 0 and the folder is empty.
    std::wstring folder = path.substr(0, path.find_last_of(L"\\/") + 1);
    hr = RegisterTypeLib(library, const_cast<LPOLESTR>(path.c_str()), const_cast<LPOLESTR>(folder.c_str()));
  }
  Release(library);
  return hr;
}

HRESULT UnregisterOcxTypeLibrary(const wchar_t* modulePath) {
  // Identifier, version, locale and platform repeat what WriteTypeLibrary stored, since together
  // they select the registration.
  HRESULT hr = UnRegisterTypeLib(kOcxTypeLibraryId, kOcxVersionMajor, kOcxVersionMinor, LOCALE_NEUTRAL, SYS_WIN64);
  // A library that was never registered (or already removed) leaves nothing to undo.
  if (hr == TYPE_E_REGISTRYACCESS || hr == TYPE_E_LIBNOTREGISTERED) hr = S_OK;
  // The file is deleted whatever the registry call returned, and the result reports the registry
  // part alone.
  DeleteFileW(TypeLibraryPath(modulePath).c_str());
  return hr;
}
