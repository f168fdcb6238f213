// The desktop control object: the COM interfaces a container uses to site, activate in place, draw
// and destroy a windowed control, and the control window that starts the aquarium in Desktop mode
// and hosts its window.
//
// Process-wide state: the shell creates one control per desktop item and the hooks act for the
// whole thread, so the hooks, the list view and the key filter belong to the module. The control
// created last is the current one (its child gets the keys); the hooks stay installed while any
// control object lives, so a second control in the same thread neither installs them twice nor
// loses them when the first goes.
#include <olectl.h>

#include <algorithm>
#include <new>
#include <cstdio>
#include <string>
#include <vector>

#include "app/ProgramFolder.h"
#include "desktop_control/DesktopListView.h"
#include "desktop_control/KeyFilter.h"
#include "desktop_control/OcxIdentity_win.h"
#include "platform/System.h"
#include "platform/WindowQuery.h"
#include "settings/RegistryKey.h"

namespace {

// Posted by the aquarium in Desktop mode on Ctrl + right click, with the mouse position.
constexpr UINT kDesktopMenuMessage = WM_APP + 1;
// Used by SetTimer and by the WM_TIMER that OnCreate posts itself.
constexpr UINT_PTR kHostTimerId = 1;
// A host that the shell has moved is put back about a second later at the latest, as long as the
// thread handles messages.
constexpr UINT kHostTimerMs = 1000;
// A hung aquarium must not hang the desktop's thread when its item goes away.
constexpr UINT kChildDestroyTimeoutMs = 5000;
// A fresh control's extent before the container sets one: 640 x 480 pixels at 96 dpi, in HIMETRIC.
constexpr SIZEL kDefaultExtent = {16933, 12700};

class COcxControl;

// The control pointers do not own their objects: the constructor adds itself and the destructor
// removes itself, so an entry never outlives its control. Nothing here is locked, so the code
// relies on the controls, their windows and the hooks all running on one thread.
struct SModuleState {
  std::vector<COcxControl*> controls;  // live objects in creation order; the last is the current one
  HHOOK messageHook = nullptr;
  HHOOK keyboardHook = nullptr;
  // Looked up whenever a control window has started the aquarium; null until then or when no list
  // was found, and the desktop menu request is then dropped.
  HWND listView = nullptr;
  // One filter for all controls, so its memory of the last key carries over when the current
  // control changes.
  CKeyFilter keyFilter;
};
SModuleState g_state;

// Declared ahead because KeyboardHook needs it before COcxControl is complete.
HWND CurrentControlWindow();

LRESULT CALLBACK MessageHook(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HC_ACTION) {
    MSG* message = reinterpret_cast<MSG*>(lParam);
    // Windows uses the low four bits of the command itself, so they are masked off: 0xF142 still
    // compares as SC_SCREENSAVE (0xF140). The message still reaches its window, but with command
    // 0.
    if (message->message == WM_SYSCOMMAND && (message->wParam & 0xFFF0) == SC_SCREENSAVE) {
      // The screen saver must not start through the desktop's thread while the aquarium runs on it.
      message->wParam = 0;
      return 0;
    }
  }
  return CallNextHookEx(g_state.messageHook, code, wParam, lParam);
}

LRESULT CALLBACK KeyboardHook(int code, WPARAM wParam, LPARAM lParam) {
  const DWORD now = GetTickCount();
  const HWND control = CurrentControlWindow();
  // The aquarium makes its window a child of the control's. Until that child exists the result is
  // null and keys go on to the desktop untouched.
  const HWND aquarium = control ? GetWindow(control, GW_CHILD) : nullptr;
  const uint32_t keyData = static_cast<uint32_t>(lParam);
  // Any code other than HC_ACTION, such as that of a message only peeked at and left in the queue,
  // is skipped, so one key press is not counted twice by the filter.
  if (code == HC_ACTION && !(keyData & 0x80000000u) && aquarium) {
    char focusClass[257] = {};
    // Without a focus window the filter gets nullptr, and it then forwards the key without a class
    // check.
    const HWND focus = GetFocus();
    if (focus) GetClassNameA(focus, focusClass, sizeof(focusClass));
    const SKeyDecision decision =
        g_state.keyFilter.OnKeyEvent(static_cast<uint32_t>(wParam), keyData, now, focus ? focusClass : nullptr);
    if (decision.forward) {
      // Posted rather than sent, so a busy aquarium cannot hold up the desktop's thread. The
      // non-zero return below swallows the key for the desktop.
      PostMessageA(aquarium, WM_KEYDOWN, decision.virtualKey, static_cast<LPARAM>(decision.keyData));
      return 1;
    }
  }
  return CallNextHookEx(g_state.keyboardHook, code, wParam, lParam);
}

// The default value of the program's App Paths key; empty when the key or the value is missing.
std::string ProgramPathFromAppPaths() {
  CRegistryKey key;
  if (!key.OpenForReading(RegistryRoot::LocalMachine, AppPathsProgramKey().c_str())) return "";
  char path[MAX_PATH + 1] = {};
  uint32_t type = 0;
  // One byte less than the zeroed buffer, so a value stored without its terminator still ends in a
  // NUL.
  uint32_t size = sizeof(path) - 1;
  // A value of another type counts as missing, which leaves the control without a program to
  // start.
  if (!key.ReadValue(nullptr, &type, path, &size) || type != REGISTRY_STRING) return "";
  return path;
}

// The shell sometimes places the desktop item's window off the origin; the aquarium covers the
// screen from the control's corner, so the host is put back there.
void KeepHostAtOrigin(HWND host) {
  RECT rect;
  if (!host || !GetWindowRect(host, &rect)) return;
  // Moving only when needed keeps the one-second timer from sending the host position messages
  // each time.
  if (rect.left != 0 || rect.top != 0)
    SetWindowPos(host, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// WM_CREATE: start the aquarium inside this window.
void OnCreate(HWND window) {
  // This lowers the whole calling thread, including whatever else the container runs on it, not
  // just this window.
  SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_IDLE);
  const std::string program = ProgramPathFromAppPaths();
  if (program.empty()) return;  // not installed: the control stays black
  // Room to spare: " -d " and the longest int, "-2147483648", take 16 characters with the
  // terminator. Window 0x000A01F2 gives " -d 655858".
  char commandLine[32];
  // Window handles carry 32 significant bits on every Windows, also in 64-bit processes.
  std::snprintf(commandLine, sizeof(commandLine), " -d %d", static_cast<int>(reinterpret_cast<intptr_t>(window)));
  // When the start fails, neither the list view nor the timer is set up and the window just stays
  // black.
  if (!StartDetachedProcess(program, commandLine)) return;
  g_state.listView = reinterpret_cast<HWND>(static_cast<uintptr_t>(FindDesktopListView(SystemWindowQuery())));
  // Each control window keeps its own host (its parent) in place on its own timer.
  SetTimer(window, kHostTimerId, kHostTimerMs, nullptr);
  // Brings the first correction forward instead of waiting a full interval. Being posted, it runs
  // only after the window's creation has finished.
  PostMessageA(window, WM_TIMER, kHostTimerId, 0);
}

LRESULT CALLBACK ControlWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      OnCreate(window);
      // Returns 0 even when the aquarium did not start; -1 would make CreateWindowExA fail and the
      // activation with it.
      return 0;
    case WM_TIMER:
      KeepHostAtOrigin(GetParent(window));
      return 0;
    case kDesktopMenuMessage:
      SetActiveWindow(nullptr);
      // Both parameters pass through unchanged, and posting means this window does not wait while
      // the menu is open.
      if (g_state.listView) PostMessageA(g_state.listView, WM_CONTEXTMENU, wParam, lParam);
      return 0;
    case WM_ERASEBKGND:
      return 1;  // WM_PAINT fills what needs filling
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(window, &paint);
      // With a child in place nothing is drawn, but the BeginPaint and EndPaint pair is still
      // needed to validate the area.
      if (!GetWindow(window, GW_CHILD)) FillRect(dc, &paint.rcPaint, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
      EndPaint(window, &paint);
      return 0;
    }
    // A parent gets WM_DESTROY before its children are destroyed, so the aquarium's window can
    // still be found and told here. SMTO_ABORTIFHUNG gives up early on a hung window; otherwise
    // the wait ends after five seconds.
    case WM_DESTROY: {
      // The aquarium ends when its window is destroyed.
      if (HWND aquarium = GetWindow(window, GW_CHILD))
        SendMessageTimeoutA(aquarium, WM_DESTROY, 0, 0, SMTO_ABORTIFHUNG, kChildDestroyTimeoutMs, nullptr);
      KillTimer(window, kHostTimerId);
      return 0;
    }
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}

// The class stays registered after the first control, so later ones find it through GetClassInfoA
// and do not try to register it twice, which would fail.
bool RegisterControlClass() {
  WNDCLASSA windowClass = {};
  if (GetClassInfoA(OcxModule(), kOcxWindowClass, &windowClass)) return true;
  windowClass.style = CS_DBLCLKS;
  windowClass.lpfnWndProc = ControlWindowProc;
  windowClass.hInstance = OcxModule();
  windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
  windowClass.lpszClassName = kOcxWindowClass;
  return RegisterClassA(&windowClass) != 0;
}

// Accepts a null pointer, and clearing the pointer lets cleanup code run again without a second
// Release.
template <class T>
void ReleaseAndClear(T*& pointer) {
  if (pointer) pointer->Release();
  pointer = nullptr;
}

// One object stands behind all these interfaces with a single reference count. The container hands
// over its site with SetClientSite, and a show verb in DoVerb leads to ActivateInPlace, which
// creates the control window; WM_CREATE then starts the aquarium. InPlaceDeactivate destroys that
// window again, called by the container, by Close or by the destructor. Many of the remaining
// methods only give the fixed answers of a control that has no properties, events or menus.
class COcxControl final : public IOleObject,
                          public IOleInPlaceObject,
                          public IOleInPlaceActiveObject,
                          public IOleControl,
                          public IViewObject2,
                          public IPersistStreamInit,
                          public IPersistPropertyBag,
                          public IDispatch,
                          public IConnectionPointContainer,
                          public IProvideClassInfo {
 public:
  COcxControl() {
    OcxObjectCreated();
    // Being last in the list makes this control the current one at once, even before it has a
    // window.
    g_state.controls.push_back(this);
    // A hook that could not be installed stays null, so the next control created tries again.
    if (!g_state.messageHook)
      g_state.messageHook = SetWindowsHookExA(WH_GETMESSAGE, MessageHook, nullptr, GetCurrentThreadId());
    if (!g_state.keyboardHook)
      g_state.keyboardHook = SetWindowsHookExA(WH_KEYBOARD, KeyboardHook, nullptr, GetCurrentThreadId());
  }

  HWND Window() const { return m_window; }

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    // COM identifies an object by its IUnknown pointer, so every such query must yield the same
    // one. It goes through IOleObject because a direct cast would be ambiguous among the many
    // bases.
    if (iid == IID_IUnknown || iid == IID_IOleObject)
      *object = static_cast<IOleObject*>(this);
    else if (iid == IID_IOleWindow || iid == IID_IOleInPlaceObject)
      *object = static_cast<IOleInPlaceObject*>(this);
    else if (iid == IID_IOleInPlaceActiveObject)
      *object = static_cast<IOleInPlaceActiveObject*>(this);
    else if (iid == IID_IOleControl)
      *object = static_cast<IOleControl*>(this);
    else if (iid == IID_IViewObject || iid == IID_IViewObject2)
      *object = static_cast<IViewObject2*>(this);
    else if (iid == IID_IPersist || iid == IID_IPersistStreamInit)
      *object = static_cast<IPersistStreamInit*>(this);
    else if (iid == IID_IPersistPropertyBag)
      *object = static_cast<IPersistPropertyBag*>(this);
    else if (iid == IID_IDispatch || iid == kOcxDispatchId)
      *object = static_cast<IDispatch*>(this);
    else if (iid == IID_IConnectionPointContainer)
      *object = static_cast<IConnectionPointContainer*>(this);
    else if (iid == IID_IProvideClassInfo)
      *object = static_cast<IProvideClassInfo*>(this);
    else
      return E_NOINTERFACE;
    // The pointer handed out carries its own reference, which the caller must release.
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&m_references)); }
  ULONG STDMETHODCALLTYPE Release() override {
    // The count is kept in a local because m_references no longer exists after the delete.
    const LONG left = InterlockedDecrement(&m_references);
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
  }

  // IOleObject
  HRESULT STDMETHODCALLTYPE SetClientSite(IOleClientSite* site) override {
    // The new site is referenced before the old one is released: if both are the same, releasing
    // first could drop its last reference.
    if (site) site->AddRef();
    ReleaseAndClear(m_clientSite);
    m_clientSite = site;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetClientSite(IOleClientSite** site) override {
    if (!site) return E_POINTER;
    *site = m_clientSite;
    // The caller gets its own reference. With no site set, the answer is S_OK and a null pointer.
    if (m_clientSite) m_clientSite->AddRef();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetHostNames(LPCOLESTR, LPCOLESTR) override { return S_OK; }
  // The save option is ignored, as there is nothing to save. The window is gone before the sinks
  // hear of the closing.
  HRESULT STDMETHODCALLTYPE Close(DWORD) override {
    InPlaceDeactivate();
    if (m_adviseHolder) m_adviseHolder->SendOnClose();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetMoniker(DWORD, IMoniker*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetMoniker(DWORD, DWORD, IMoniker** moniker) override {
    // Out pointers are cleared even on failure, so a caller never sees a stale value.
    if (moniker) *moniker = nullptr;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE InitFromData(IDataObject*, BOOL, DWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetClipboardData(DWORD, IDataObject** data) override {
    if (data) *data = nullptr;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE DoVerb(LONG verb, LPMSG, IOleClientSite* site, LONG, HWND, LPCRECT) override {
    switch (verb) {
      case OLEIVERB_PRIMARY:
      case OLEIVERB_SHOW:
      case OLEIVERB_OPEN:
      case OLEIVERB_INPLACEACTIVATE:
      case OLEIVERB_UIACTIVATE:
        // A site passed with the verb takes precedence over the stored one, but only for this
        // activation; m_clientSite stays as it is.
        return ActivateInPlace(site ? site : m_clientSite);
      case OLEIVERB_HIDE:
        // Hiding keeps the window and the aquarium in it; a later show verb finds m_window set and
        // just shows it again.
        if (m_window) ShowWindow(m_window, SW_HIDE);
        return S_OK;
      default:
        return OLEOBJ_S_INVALIDVERB;
    }
  }
  HRESULT STDMETHODCALLTYPE EnumVerbs(IEnumOLEVERB** verbs) override { return OleRegEnumVerbs(kOcxClassId, verbs); }
  HRESULT STDMETHODCALLTYPE Update() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE IsUpToDate() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE GetUserClassID(CLSID* classId) override { return GetClassID(classId); }
  HRESULT STDMETHODCALLTYPE GetUserType(DWORD form, LPOLESTR* type) override {
    return OleRegGetUserType(kOcxClassId, form, type);
  }
  HRESULT STDMETHODCALLTYPE SetExtent(DWORD aspect, SIZEL* size) override {
    if (aspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
    if (!size) return E_POINTER;
    // The extent is only remembered for GetExtent; the window itself is sized through
    // SetObjectRects.
    m_extent = *size;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetExtent(DWORD aspect, SIZEL* size) override {
    if (aspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
    if (!size) return E_POINTER;
    *size = m_extent;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Advise(IAdviseSink* sink, DWORD* connection) override {
    // The holder is made on the first Advise, so the other methods must allow for its absence.
    if (!m_adviseHolder && FAILED(CreateOleAdviseHolder(&m_adviseHolder))) return E_OUTOFMEMORY;
    return m_adviseHolder->Advise(sink, connection);
  }
  HRESULT STDMETHODCALLTYPE Unadvise(DWORD connection) override {
    return m_adviseHolder ? m_adviseHolder->Unadvise(connection) : OLE_E_NOCONNECTION;
  }
  HRESULT STDMETHODCALLTYPE EnumAdvise(IEnumSTATDATA** advises) override {
    if (!advises) return E_POINTER;
    *advises = nullptr;
    return m_adviseHolder ? m_adviseHolder->EnumAdvise(advises) : E_FAIL;
  }
  HRESULT STDMETHODCALLTYPE GetMiscStatus(DWORD, DWORD* status) override {
    if (!status) return E_POINTER;
    *status = kOcxMiscStatus;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetColorScheme(LOGPALETTE*) override { return E_NOTIMPL; }

  // IOleWindow (shared by IOleInPlaceObject and IOleInPlaceActiveObject)
  HRESULT STDMETHODCALLTYPE GetWindow(HWND* window) override {
    if (!window) return E_POINTER;
    *window = m_window;
    return m_window ? S_OK : E_FAIL;
  }
  HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }

  // IOleInPlaceObject
  HRESULT STDMETHODCALLTYPE InPlaceDeactivate() override {
    // DestroyWindow runs WM_DESTROY before it returns, so the aquarium has been told to end, or
    // the wait for it has timed out, before the site is notified. With no window and no site the
    // method does nothing, so repeated calls are harmless.
    if (m_window) DestroyWindow(m_window);
    m_window = nullptr;
    if (m_inPlaceSite) m_inPlaceSite->OnInPlaceDeactivate();
    ReleaseAndClear(m_inPlaceSite);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE UIDeactivate() override { return S_OK; }
  // The position uses the parent's client coordinates: (10, 20, 650, 500) gives a window of 640 x
  // 480 at (10, 20). The clip rectangle is ignored.
  HRESULT STDMETHODCALLTYPE SetObjectRects(LPCRECT position, LPCRECT) override {
    if (!position) return E_POINTER;
    if (m_window)
      MoveWindow(m_window, position->left, position->top, position->right - position->left,
                 position->bottom - position->top, TRUE);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE ReactivateAndUndo() override { return E_NOTIMPL; }

  // IOleInPlaceActiveObject
  HRESULT STDMETHODCALLTYPE TranslateAccelerator(LPMSG) override { return S_FALSE; }
  HRESULT STDMETHODCALLTYPE OnFrameWindowActivate(BOOL) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnDocWindowActivate(BOOL) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE ResizeBorder(LPCRECT, IOleInPlaceUIWindow*, BOOL) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE EnableModeless(BOOL) override { return S_OK; }

  // IOleControl: no mnemonics, no ambient properties of interest, no events to freeze.
  HRESULT STDMETHODCALLTYPE GetControlInfo(CONTROLINFO* info) override {
    if (!info) return E_POINTER;
    info->hAccel = nullptr;
    info->cAccel = 0;
    info->dwFlags = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE OnMnemonic(LPMSG) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnAmbientPropertyChange(DISPID) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE FreezeEvents(BOOL) override { return S_OK; }

  // IViewObject2: black until the aquarium's window covers the control.
  HRESULT STDMETHODCALLTYPE Draw(DWORD aspect, LONG, void*, DVTARGETDEVICE*, HDC, HDC dc, LPCRECTL bounds,
                                 LPCRECTL, BOOL(STDMETHODCALLTYPE*)(ULONG_PTR), ULONG_PTR) override {
    if (aspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
    if (!dc || !bounds) return E_INVALIDARG;
    // The leading :: is needed, since inside this class GetWindow means the IOleWindow method.
    if (!m_window || !::GetWindow(m_window, GW_CHILD)) {
      const RECT rect = {bounds->left, bounds->top, bounds->right, bounds->bottom};
      FillRect(dc, &rect, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    }
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetColorSet(DWORD, LONG, void*, DVTARGETDEVICE*, HDC, LOGPALETTE** colours) override {
    if (colours) *colours = nullptr;
    return S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE Freeze(DWORD, LONG, void*, DWORD*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Unfreeze(DWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetAdvise(DWORD aspects, DWORD flags, IAdviseSink* sink) override {
    // Same order as in SetClientSite, for the same reason. A single sink is kept, so a new one
    // replaces the old and null removes it.
    if (sink) sink->AddRef();
    ReleaseAndClear(m_viewSink);
    m_viewSink = sink;
    m_viewAspects = aspects;
    m_viewFlags = flags;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetAdvise(DWORD* aspects, DWORD* flags, IAdviseSink** sink) override {
    // Each out parameter may be null when the caller does not want that value.
    if (aspects) *aspects = m_viewAspects;
    if (flags) *flags = m_viewFlags;
    if (sink) {
      *sink = m_viewSink;
      if (m_viewSink) m_viewSink->AddRef();
    }
    return S_OK;
  }
  // The IViewObject2 form of the extent; both interfaces report the same m_extent.
  HRESULT STDMETHODCALLTYPE GetExtent(DWORD aspect, LONG, DVTARGETDEVICE*, LPSIZEL size) override {
    return GetExtent(aspect, size);
  }

  // IPersist, IPersistStreamInit, IPersistPropertyBag: the control has no properties to keep.
  HRESULT STDMETHODCALLTYPE GetClassID(CLSID* classId) override {
    if (!classId) return E_POINTER;
    *classId = kOcxClassId;
    return S_OK;
  }
  // S_FALSE means unchanged, so a container has no cause to save the control.
  HRESULT STDMETHODCALLTYPE IsDirty() override { return S_FALSE; }
  HRESULT STDMETHODCALLTYPE Load(LPSTREAM) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE Save(LPSTREAM, BOOL) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE GetSizeMax(ULARGE_INTEGER* size) override {
    if (!size) return E_POINTER;
    size->QuadPart = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE InitNew() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE Load(IPropertyBag*, IErrorLog*) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE Save(IPropertyBag*, BOOL, BOOL) override { return S_OK; }

  // IDispatch: the dispatch interface has no properties and no methods.
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    if (!count) return E_POINTER;
    *count = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** info) override {
    if (info) *info = nullptr;
    return DISP_E_BADINDEX;
  }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT count, LCID, DISPID* ids) override {
    // Every requested name is marked as unknown, in keeping with the error returned.
    for (UINT i = 0; ids && i < count; ++i) ids[i] = DISPID_UNKNOWN;
    return DISP_E_UNKNOWNNAME;
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return DISP_E_MEMBERNOTFOUND;
  }

  // IConnectionPointContainer: the event interface has no events, so nobody can connect.
  HRESULT STDMETHODCALLTYPE EnumConnectionPoints(IEnumConnectionPoints** points) override {
    if (points) *points = nullptr;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE FindConnectionPoint(REFIID, IConnectionPoint** point) override {
    if (point) *point = nullptr;
    return CONNECT_E_NOCONNECTION;
  }

  // IProvideClassInfo: the control's class from the registered type library.
  HRESULT STDMETHODCALLTYPE GetClassInfo(ITypeInfo** info) override {
    if (!info) return E_POINTER;
    *info = nullptr;
    ITypeLib* library = nullptr;
    HRESULT hr = LoadRegTypeLib(kOcxTypeLibraryId, kOcxVersionMajor, kOcxVersionMinor, LOCALE_NEUTRAL, &library);
    if (SUCCEEDED(hr)) hr = library->GetTypeInfoOfGuid(kOcxClassId, info);
    // Runs on failure too: the library is then null and nothing is released. On success the type
    // info keeps its own reference.
    ReleaseAndClear(library);
    return hr;
  }

 private:
  // Private, so an object can end only through Release. The window goes first, while the sites and
  // the module state it uses are still there; the hooks go only when the list has become empty.
  ~COcxControl() {
    InPlaceDeactivate();
    ReleaseAndClear(m_clientSite);
    ReleaseAndClear(m_viewSink);
    ReleaseAndClear(m_adviseHolder);
    auto& controls = g_state.controls;
    controls.erase(std::remove(controls.begin(), controls.end(), this), controls.end());
    if (controls.empty()) {
      if (g_state.messageHook) UnhookWindowsHookEx(g_state.messageHook);
      if (g_state.keyboardHook) UnhookWindowsHookEx(g_state.keyboardHook);
      g_state.messageHook = nullptr;
      g_state.keyboardHook = nullptr;
    }
    OcxObjectDestroyed();
  }

  HRESULT ActivateInPlace(IOleClientSite* site) {
    // Already active: the existing window is shown, and the aquarium is not started a second time.
    if (m_window) {
      ShowWindow(m_window, SW_SHOW);
      return S_OK;
    }
    if (!site) return E_UNEXPECTED;
    IOleInPlaceSite* inPlaceSite = nullptr;
    if (FAILED(site->QueryInterface(IID_IOleInPlaceSite, reinterpret_cast<void**>(&inPlaceSite))))
      return E_NOINTERFACE;
    // Compared with S_OK and not tested with FAILED, because a site refuses with S_FALSE, which is
    // a success code.
    if (inPlaceSite->CanInPlaceActivate() != S_OK) {
      inPlaceSite->Release();
      return E_FAIL;
    }
    // From here on each failure must call OnInPlaceDeactivate, or the site would go on believing
    // the control is active.
    inPlaceSite->OnInPlaceActivate();
    HWND parent = nullptr;
    IOleInPlaceFrame* frame = nullptr;
    IOleInPlaceUIWindow* document = nullptr;
    RECT position = {}, clip = {};
    OLEINPLACEFRAMEINFO frameInfo = {};
    frameInfo.cb = sizeof(frameInfo);
    inPlaceSite->GetWindow(&parent);
    // Only the position is wanted; the frame and document arrive with references that are given
    // back at once. If the call fails, the position stays empty and the window starts at size
    // zero.
    if (SUCCEEDED(inPlaceSite->GetWindowContext(&frame, &document, &position, &clip, &frameInfo))) {
      ReleaseAndClear(frame);
      ReleaseAndClear(document);
    }
    if (!parent || !RegisterControlClass()) {
      inPlaceSite->OnInPlaceDeactivate();
      inPlaceSite->Release();
      return E_FAIL;
    }
    // The reference moves into the member before the window is created, so the failure path below
    // can leave notifying and releasing the site to InPlaceDeactivate.
    m_inPlaceSite = inPlaceSite;
    // WM_CREATE runs inside this call, so the aquarium is started while m_window is still null.
    // WS_CLIPCHILDREN keeps the control's own painting off the aquarium's window.
    m_window = CreateWindowExA(0, kOcxWindowClass, "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS,
                               position.left, position.top, position.right - position.left,
                               position.bottom - position.top, parent, nullptr, OcxModule(), nullptr);
    if (!m_window) {
      InPlaceDeactivate();
      return E_FAIL;
    }
    return S_OK;
  }

  // Starts at 1 for the creator, which CreateOcxControl gives back after its query.
  LONG m_references = 1;
  // This pointer and the three after it each hold a reference while set.
  IOleClientSite* m_clientSite = nullptr;
  IOleInPlaceSite* m_inPlaceSite = nullptr;
  IOleAdviseHolder* m_adviseHolder = nullptr;
  IAdviseSink* m_viewSink = nullptr;
  DWORD m_viewAspects = 0;
  DWORD m_viewFlags = 0;
  HWND m_window = nullptr;
  // 640 pixels / 96 dpi x 2540 HIMETRIC per inch = 16933, and 480 pixels give 12700.
  SIZEL m_extent = kDefaultExtent;
};

// A control that is not yet activated has no window, so the result is null and the keyboard hook
// passes keys on, even if an older control is active.
HWND CurrentControlWindow() { return g_state.controls.empty() ? nullptr : g_state.controls.back()->Window(); }

}  // namespace

HRESULT CreateOcxControl(REFIID iid, void** object) {
  // The nothrow form returns null when memory runs out, so no exception crosses the COM boundary.
  COcxControl* control = new (std::nothrow) COcxControl;
  if (!control) return E_OUTOFMEMORY;
  const HRESULT hr = control->QueryInterface(iid, object);
  // After a successful query the count goes from 2 to 1 and the caller holds the only reference.
  // After a failed one it goes from 1 to 0 and the object deletes itself.
  control->Release();
  return hr;
}
