#include "tools/ActiveDesktopItems_win.h"

#include <windows.h>
// IActiveDesktop and its records are declared only with the Internet headers.
#include <wininet.h>
#include <shlobj.h>

namespace {

// The shell takes the record in its first, 8,924-byte form (without the item state fields that came
// later), which every version of the shell accepts; the size field tells it which form it got.
constexpr DWORD kItemRecordSize = 8924;
static_assert(sizeof(IE4COMPONENT) == kItemRecordSize, "the first form of the item record");
static_assert(sizeof(COMPONENTSOPT) == 12, "the components options record");
static_assert(sizeof(COMPPOS) == 44, "the item position record");

// The shell reports some refusals as S_FALSE, so only S_OK and other positive codes count.
bool Succeeded(HRESULT result)
{
  return result >= 0 && result != S_FALSE;
}

std::string Narrow(const WCHAR* text)
{
  char buffer[INTERNET_MAX_URL_LENGTH * 2];
  if (WideCharToMultiByte(CP_ACP, 0, text, -1, buffer, sizeof(buffer), nullptr, nullptr) == 0)
    return std::string();
  return buffer;
}

void Widen(const std::string& text, WCHAR* buffer, int bufferChars)
{
  if (MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, buffer, bufferChars) == 0)
    buffer[0] = L'\0';
}

class CShellDesktopItems : public CDesktopItems {
public:
  explicit CShellDesktopItems(IActiveDesktop* desktop) : m_desktop(desktop) {}
  ~CShellDesktopItems() override { m_desktop->Release(); }
  CShellDesktopItems(const CShellDesktopItems&) = delete;
  CShellDesktopItems& operator=(const CShellDesktopItems&) = delete;

  bool SetOptions(bool enableComponents, bool activeDesktop) override
  {
    COMPONENTSOPT options = {};
    options.dwSize = sizeof(options);
    options.fEnableComponents = enableComponents;
    options.fActiveDesktop = activeDesktop;
    return Succeeded(m_desktop->SetDesktopItemOptions(&options, 0));
  }

  bool Count(int* count) override { return Succeeded(m_desktop->GetDesktopItemCount(count, 0)); }

  bool Item(int index, SDesktopItem* item) override
  {
    IE4COMPONENT record = {};
    record.dwSize = kItemRecordSize;
    if (!Succeeded(m_desktop->GetDesktopItem(index, AsComponent(&record), 0)))
      return false;
    item->id = record.dwID;
    item->type = record.iComponentType;
    item->checked = record.fChecked != FALSE;
    item->noScroll = record.fNoScroll != FALSE;
    item->left = record.cpPos.iLeft;
    item->top = record.cpPos.iTop;
    item->width = record.cpPos.dwWidth;
    item->height = record.cpPos.dwHeight;
    item->zIndex = record.cpPos.izIndex;
    item->friendlyName = Narrow(record.wszFriendlyName);
    item->subscribedUrl = Narrow(record.wszSubscribedURL);
    return true;
  }

  bool Add(const SDesktopItem& item) override
  {
    IE4COMPONENT record = {};
    record.dwSize = kItemRecordSize;
    record.iComponentType = item.type;
    record.fChecked = item.checked;
    record.fNoScroll = item.noScroll;
    record.cpPos.dwSize = sizeof(COMPPOS);
    record.cpPos.iLeft = item.left;
    record.cpPos.iTop = item.top;
    record.cpPos.dwWidth = item.width;
    record.cpPos.dwHeight = item.height;
    record.cpPos.izIndex = item.zIndex;
    Widen(item.friendlyName, record.wszFriendlyName, MAX_PATH);
    Widen(item.subscribedUrl, record.wszSubscribedURL, INTERNET_MAX_URL_LENGTH);
    return Succeeded(m_desktop->AddDesktopItem(AsComponent(&record), 0));
  }

  bool Remove(const SDesktopItem& item) override
  {
    IE4COMPONENT record = {};
    if (!StoredRecord(item, &record))
      return false;
    return Succeeded(m_desktop->RemoveDesktopItem(AsComponent(&record), 0));
  }

  bool SetChecked(const SDesktopItem& item, bool checked) override
  {
    IE4COMPONENT record = {};
    if (!StoredRecord(item, &record))
      return false;
    record.fChecked = checked;
    return Succeeded(m_desktop->ModifyDesktopItem(AsComponent(&record), COMP_ELEM_CHECKED));
  }

  bool Apply(uint32_t flags) override { return Succeeded(m_desktop->ApplyChanges(flags)); }

private:
  // The interface declares the later, longer record; the size field makes the shorter one valid.
  static COMPONENT* AsComponent(IE4COMPONENT* record) { return reinterpret_cast<COMPONENT*>(record); }

  // The shell's own record of the item: the shell finds the item to change or remove by it.
  bool StoredRecord(const SDesktopItem& item, IE4COMPONENT* record)
  {
    int count = 0;
    if (!Count(&count))
      return false;
    for (int i = 0; i < count; ++i) {
      *record = {};
      record->dwSize = kItemRecordSize;
      if (Succeeded(m_desktop->GetDesktopItem(i, AsComponent(record), 0)) && record->dwID == item.id)
        return true;
    }
    return false;
  }

  IActiveDesktop* m_desktop;
};

} // namespace

std::unique_ptr<CDesktopItems> CShellDesktopConnector::Connect()
{
  IActiveDesktop* desktop = nullptr;
  if (FAILED(CoCreateInstance(CLSID_ActiveDesktop, nullptr, CLSCTX_INPROC_SERVER, IID_IActiveDesktop,
                              reinterpret_cast<void**>(&desktop))) ||
      desktop == nullptr)
    return nullptr;
  return std::make_unique<CShellDesktopItems>(desktop);
}
