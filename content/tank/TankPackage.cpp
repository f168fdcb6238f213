/*
 * Composes a tank by number, encodes its members and packs them into one archive, either in memory
 * or on disk. Both public functions start with FillWriter, so they produce the same members in the
 * same order, and differ only in the final writer call. A failure at any stage stops the work and
 * returns false with a reason.
 */
#include "content/tank/TankPackage.h"

#include "content/tank/TankScenes.h"
#include "content/vmf/VmfWriter.h"

namespace content {

namespace {
bool FillWriter(int n, CVmfWriter& w, std::string& error)
{
    CTankComposer tank;
    if (!ComposeTank(n, tank)) {
        error = "no tank number " + std::to_string(n);
        return false;
    }
    std::vector<std::pair<std::string, std::vector<uint8_t>>> members;
    if (!tank.Members(members, error)) {
        error = TankPackageName(n) + ": " + error;
        return false;
    }
    // Bytes are moved into the writer, so the members list is spent after this loop.
    for (auto& [name, bytes] : members) {
        // Pictures are packed; the meshes, tables and texts are small enough to store.
        const bool packed = name.size() > 4 && name.compare(name.size() - 4, 4, ".bmp") == 0;
        if (!w.Add(name, std::move(bytes), packed, kContentFileTime)) {
            error = TankPackageName(n) + ": " + w.LastError();
            return false;
        }
    }
    return true;
}
} // namespace

bool BuildTankPackage(int n, std::vector<uint8_t>& bytes, std::string& error)
{
    CVmfWriter w;
    if (!FillWriter(n, w, error))
        return false;
    bytes = w.Build(TankPackageName(n));
    // An empty result is the writer's failure signal.
    if (bytes.empty()) {
        error = TankPackageName(n) + ": " + w.LastError();
        return false;
    }
    return true;
}

bool WriteTankPackage(int n, const std::string& dir, std::string& error)
{
    CVmfWriter w;
    if (!FillWriter(n, w, error))
        return false;
    if (!w.Write(dir + "/" + TankPackageName(n) + ".vmf")) {
        error = w.LastError();
        return false;
    }
    return true;
}

} // namespace content
