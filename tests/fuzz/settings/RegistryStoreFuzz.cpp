// The registry store's file parser on arbitrary text: what it accepts must serialise to text that parses
// back to the same store (the writer's output is a fixed point), and lookups on it must hold.
#include "settings/RegistryStore.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  CRegistryStore store;
  if (!store.Parse(reinterpret_cast<const char*>(data), size)) {
    if (!store.Keys().empty())
      std::abort();
    return 0;
  }
  std::string text = store.Serialize();
  CRegistryStore again;
  if (!again.Parse(text.data(), text.size()) || again.Serialize() != text)
    std::abort();

  // Every key is found by its own path, and deleting one removes it (roots cannot be deleted).
  for (const RegistryStoreKey& key : store.Keys()) {
    RegistryStoreKey* found = again.FindKey(key.root, key.path);
    if (!found || found->values.size() != key.values.size())
      std::abort();
    for (const RegistryStoreValue& value : key.values) {
      const RegistryStoreValue* same = CRegistryStore::FindValue(*found, value.name.c_str());
      if (!same || same->type != value.type || same->data != value.data)
        std::abort();
    }
  }
  if (!store.Keys().empty()) {
    const RegistryStoreKey first = store.Keys().front();
    bool deleted = store.DeleteKey(first.root, first.path);
    if (deleted != !first.path.empty() || (deleted && store.FindKey(first.root, first.path)))
      std::abort();
  }
  return 0;
}
