/*
 * Assembles the food and system packages out of generated meshes, pictures and sounds. The food
 * package is built first as a complete file in memory and becomes the first member of the system
 * package. BuildSystemMembers makes the list, FillSystemWriter moves it into a writer, and the two
 * system entry points differ only in whether that writer returns bytes or writes a file. Each step
 * reports failure by returning false with a message in error, and callers stop there.
 */
#include "content/system/SystemPackage.h"

#include "content/fish/XFileWriter.h"
#include "content/image/ImageEncode.h"
#include "content/image/Noise.h"
#include "content/sound/WaterSound.h"
#include "content/system/SystemArt.h"
#include "content/system/WaterArt.h"
#include "content/tank/MeshPart.h"
#include "content/tank/Shapes.h"
#include "content/vmf/VmfWriter.h"

namespace content {

namespace {
CImage FoodTexture()
{
    CImage img(32, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            // Smooth noise picks the base brown, and a separate per-pixel hash scatters the
            // specks. A hash of 0.95 darkens the pixel, 0.03 lightens it and 0.5 leaves it alone.
            const float n = Fbm(901, x / 8.0f, y / 8.0f, 3, 0.5f, 4);
            const float speck = HashUnit(902, x, y);
            uint32_t c = Mix(Rgb(170, 92, 40), Rgb(232, 160, 70), n);
            if (speck > 0.9f)
                c = Mix(c, Rgb(110, 60, 30), 0.6f);
            else if (speck < 0.06f)
                c = Mix(c, Rgb(250, 214, 120), 0.6f);
            img.Set(x, y, c);
        }
    return img;
}

// A small flattened pellet. The world draws pellets at a tenth of the model's size, so a model about
// eight units across shows as a pellet of about 0.8 units: a few pixels in a window, visible to the
// one who dropped it.
XMeshData PelletMesh()
{
    // Before roughness the blob measures 8 x 5.2 x 7.2 units, with y as the flattened axis.
    BlobParams p;
    p.radii = {4.0f, 2.6f, 3.6f};
    p.seed = 903;
    p.roughness = 0.12f;
    p.frequency = 1.5f;
    p.rings = 8;
    p.segments = 12;
    const MeshPart part = Blob(p);
    XMeshData mesh;
    // Positions, normals and uvs grow in step, so one face index selects all three.
    for (const MeshVertex& v : part.vertices) {
        mesh.positions.push_back({v.p.x, v.p.y, v.p.z});
        mesh.normals.push_back({v.n.x, v.n.y, v.n.z});
        mesh.uvs.push_back({v.u, v.v});
    }
    // Takes complete triples only. Adding to t instead of subtracting from the size also keeps an
    // empty list from wrapping around.
    for (size_t t = 0; t + 2 < part.triangles.size(); t += 3) {
        mesh.faces.push_back({part.triangles[t], part.triangles[t + 1], part.triangles[t + 2]});
        // Each face needs its own entry here. Index 0 is the single material added below.
        mesh.faceMaterials.push_back(0);
    }
    XMaterial m;
    m.diffuse[0] = m.diffuse[1] = m.diffuse[2] = m.diffuse[3] = 1.0f;
    m.power = 8.0f;
    m.specular[0] = m.specular[1] = m.specular[2] = 0.2f;
    m.textureFile = "food.bmp"; // the loader lower-cases names before it looks for the member
    mesh.materials.push_back(m);
    return mesh;
}
} // namespace

bool BuildFoodPackage(std::vector<uint8_t>& bytes, std::string& error)
{
    std::string text;
    if (!WriteXFile(PelletMesh(), text, error))
        return false;
    CVmfWriter w;
    // The second Add is skipped when the first fails, so LastError describes the member that
    // failed. The texture's name must match the one set in PelletMesh.
    if (!w.Add("x", std::vector<uint8_t>(text.begin(), text.end()), true, kContentFileTime) ||
        !w.Add("food.bmp", EncodeBmp24(FoodTexture()), false, kContentFileTime)) {
        error = w.LastError();
        return false;
    }
    bytes = w.Build("Food");
    // An empty result is the failure signal. By then the caller's previous bytes have been
    // overwritten.
    if (bytes.empty()) {
        error = "Food.vmf: " + w.LastError();
        return false;
    }
    return true;
}

bool BuildSystemMembers(std::vector<SystemMember>& members, std::string& error)
{
    // Old entries are dropped first, so a failure in the food package leaves an empty list, while
    // one found by the check at the end leaves it filled.
    members.clear();
    std::vector<uint8_t> food;
    if (!BuildFoodPackage(food, error))
        return false;
    // The nested package is stored unpacked, as the mesh inside it is already packed.
    members.push_back({"Food.vmf", std::move(food), false});
    members.push_back({"Water0.bmp", EncodeBmp24(WaterCausticColour()), true});
    members.push_back({"Water0.dds", EncodeDds(WaterCausticAlpha(), DdsFormat::Dxt5), true});
    members.push_back({"Water1.bmp", EncodeBmp24(WaterDetail()), true});
    members.push_back({"Bubble.bmp", EncodeBmp24(BubbleAdditive()), true});
    members.push_back({"Bubble.dds", EncodeDds(BubbleAlpha(), DdsFormat::A8R8G8B8), true});
    members.push_back({"LumaTool.tga", EncodeTga(ToolBarImage(), true), true});
    // Both sheets share one layout at different cell sizes: 32 gives 160 x 64 pixels and 46 gives
    // 230 x 92.
    members.push_back({"CursorS.bmp", EncodeBmp24(CursorSheet(32)), true});
    members.push_back({"CursorL.bmp", EncodeBmp24(CursorSheet(46)), true});
    members.push_back({"LumaLogo.bmp", EncodeBmp24(LogoBanner()), true});
    members.push_back({"Water.wav", MakeWaterWav(), true});
    members.push_back({"WaterFrog.wav", MakeWaterFrogWav(), true});
    // One check after the list covers each member, including those added later, and names the
    // first empty one.
    for (const SystemMember& m : members)
        if (m.bytes.empty()) {
            error = "System.vmf: member " + m.name + " could not be encoded";
            return false;
        }
    return true;
}

namespace {
bool FillSystemWriter(CVmfWriter& w, std::string& error)
{
    std::vector<SystemMember> members;
    if (!BuildSystemMembers(members, error))
        return false;
    // The loop variable is not const because the bytes are moved out, which spares a copy. The
    // list is local and is not used again.
    for (SystemMember& m : members)
        if (!w.Add(m.name, std::move(m.bytes), m.packed, kContentFileTime)) {
            error = w.LastError();
            return false;
        }
    return true;
}
} // namespace

bool BuildSystemPackage(std::vector<uint8_t>& bytes, std::string& error)
{
    CVmfWriter w;
    if (!FillSystemWriter(w, error))
        return false;
    bytes = w.Build("System");
    // The prefix tells this failure apart from one in the nested food package.
    if (bytes.empty()) {
        error = "System.vmf: " + w.LastError();
        return false;
    }
    return true;
}

bool WriteSystemPackage(const std::string& dir, std::string& error)
{
    CVmfWriter w;
    if (!FillSystemWriter(w, error))
        return false;
    // The slash is added here, so dir comes without one. An empty dir would mean the root
    // directory, not the current one.
    if (!w.Write(dir + "/System.vmf")) {
        error = w.LastError();
        return false;
    }
    return true;
}

} // namespace content
