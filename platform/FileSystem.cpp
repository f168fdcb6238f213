// Portable parts of the file services, built on the per-system primitives.
#include "platform/FileSystem.h"

std::string TemporaryNameFor(const std::string& path)
{
    return path + ".tmp~";
}

bool WriteFileAtomically(const std::string& path, const void* bytes, size_t size)
{
    if (path.empty() || (size > 0 && !bytes))
        return false;
    const std::string temporary = TemporaryNameFor(path);
    std::FILE* file = OpenHostFile(temporary, "wb");
    if (!file)
        return false;
    // A size of 0 skips fwrite, so null bytes are not passed on and an empty file results.
    bool ok = size == 0 || std::fwrite(bytes, 1, size, file) == size;
    ok = std::fflush(file) == 0 && ok;
    // The call stands left of && so the file is closed even after a failed write, and before the
    // rename or removal.
    ok = std::fclose(file) == 0 && ok;
    if (ok && RenameReplacing(temporary, path))
        return true;
    RemoveFile(temporary);
    return false;
}
