/*
 * Splits and joins path strings and keeps the ones it builds within kMaxPathLength. FilePartStart
 * decides where the file name begins, for FilePart and ReplaceExtension alike. LimitPath cuts text
 * that is too long, while AppendPath adds a text whole or not at all.
 */
#include "package/Path.h"

#include "platform/FileSystem.h"

namespace {

bool IsSeparator(char c)
{
    return c == '\\' || c == '/';
}

size_t FilePartStart(const std::string& path)
{
    const size_t slash = path.find_last_of("\\/");
    // A separator wins over a colon: "C:\a\b.vmf" gives 5, "C:b.vmf" gives 2.
    if (slash != std::string::npos)
        return slash + 1;
    const size_t colon = path.find_last_of(':');
    return colon == std::string::npos ? 0 : colon + 1;
}

} // namespace

std::string LimitPath(const std::string& path)
{
    return path.size() > kMaxPathLength ? path.substr(0, kMaxPathLength) : path;
}

bool AppendPath(std::string& path, const std::string& text)
{
    // A path of 257 characters takes 2 more but not 3, and a refusal leaves it unchanged.
    if (path.size() + text.size() > kMaxPathLength)
        return false;
    path += text;
    return true;
}

std::string FilePart(const std::string& path)
{
    return path.substr(FilePartStart(path));
}

std::string BaseName(const std::string& path)
{
    std::string name = FilePart(path);
    const size_t dot = name.find_last_of('.');
    if (dot != std::string::npos)
        name.erase(dot);
    return name;
}

std::string FolderPart(const std::string& path)
{
    const size_t slash = path.find_last_of("\\/");
    if (slash == std::string::npos)
        return ".\\";
    return path.substr(0, slash + 1);
}

std::string ReplaceExtension(const std::string& path, const std::string& extension)
{
    std::string result = LimitPath(path);
    // Only a "." in the file part starts an extension: "C:\my.folder\Tank0001" keeps its folder.
    const size_t start = FilePartStart(result);
    const size_t dot = result.find_last_of('.');
    if (dot != std::string::npos && dot >= start)
        result.erase(dot);
    AppendPath(result, "." + extension);
    return result;
}

std::string JoinPath(const std::string& folder, const std::string& name)
{
    std::string path = LimitPath(folder);
    // If even the separator does not fit, the folder comes back alone; if only the name does not,
    // the folder comes back ending in a separator.
    if (!path.empty() && !IsSeparator(path.back()) && !AppendPath(path, "\\"))
        return path;
    AppendPath(path, name);
    return path;
}

bool PathFileExists(const std::string& path)
{
    return FileExists(path);
}

std::string CurrentFolderPath()
{
    return LimitPath(CurrentFolder());
}

std::string WindowsFolderPath()
{
    return LimitPath(WindowsFolder());
}
