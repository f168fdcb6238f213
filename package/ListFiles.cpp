#include "package/ListFiles.h"

#include "package/TextCompare.h"
#include "platform/FileSystem.h"

namespace {

// Each later match goes before the first entry it sorts before (descending: after), else to the end;
// equal names keep the order they were found in.
void InsertSorted(CNamedList& list, CNamedItem* item, bool descending)
{
    for (CNamedItem* at = list.First(); at; at = at->Next()) {
        const int compare = CompareNoCase(item->Name(), at->Name());
        if (descending ? compare > 0 : compare < 0) {
            list.InsertBefore(item, at);
            return;
        }
    }
    list.AddEnd(item);
}

} // namespace

int ListFiles(const std::string& pattern, FileOrder order, bool foldersOnly, CNamedList& list)
{
    list.Clear();
    ForEachFileMatch(pattern, [&](const std::string& name, bool isFolder) {
        if (foldersOnly && !isFolder)
            return;
        CNamedItem* item = new CNamedItem(name);
        if (order == FileOrder::AsFound)
            list.AddFront(item);
        else
            InsertSorted(list, item, order == FileOrder::Descending);
    });
    return list.Count();
}
