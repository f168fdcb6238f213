/*
 * Walks an open package in two passes. The first reads each member by index, picks a reader from
 * the member's name and prints a verdict, collecting the textures that meshes name. The second
 * looks those textures up in the same package, so mesh and texture may come in either order. A
 * package member is opened and sent through the same function again, and its problem count is
 * added to the caller's.
 */
#include "content/vmf/VmfCheck.h"

#include "mesh/MeshModelData.h"
#include "mesh/TankMesh.h"
#include "mesh/XFileReader.h"
#include "package/Path.h"
#include "package/TextCompare.h"
#include "package/VmfPackage.h"
#include "package/image/ImageDecode.h"

#include <iomanip>
#include <string>
#include <vector>

namespace {

enum class MemberKind { Image, XMesh, TankMesh, Package, Other };

// Judges by the name alone; the bytes are tested later by the reader chosen here. The text after
// the last dot decides, in any letter case: "pot.old.TGA" gives "TGA" and so Image. A name without
// a dot is Other unless it is just "x".
MemberKind KindOf(const std::string& name)
{
    const std::string file = FilePart(name);
    const size_t dot = file.rfind('.');
    if (dot == std::string::npos)
        return EqualNoCase(file, "x") ? MemberKind::XMesh : MemberKind::Other;
    const std::string extension = file.substr(dot + 1);
    for (const char* image : {"bmp", "tga", "dds", "png", "jpg", "jpeg"}) {
        if (EqualNoCase(extension, image))
            return MemberKind::Image;
    }
    if (EqualNoCase(extension, "x"))
        return MemberKind::XMesh;
    if (EqualNoCase(extension, "m8"))
        return MemberKind::TankMesh;
    if (EqualNoCase(extension, "vmf"))
        return MemberKind::Package;
    return MemberKind::Other;
}

void Line(std::ostream& out, const std::string& name, const std::string& verdict)
{
    // Pads to 23 columns, so member names of up to 22 characters line up. setw does not cut, so a
    // longer prefixed name simply pushes its verdict to the right.
    out << std::left << std::setw(23) << name << ' ' << verdict << '\n';
}

// The texture names a mesh member uses, without repeats and without the empty "no texture" entries.
void AddName(std::vector<std::string>& names, const std::string& name)
{
    if (name.empty())
        return;
    for (const std::string& known : names) {
        if (EqualNoCase(known, name))
            return;
    }
    names.push_back(name);
}

} // namespace

namespace {

// `prefix` names the package a nested package's members are in ("Food.vmf/").
int CheckMembers(CVmfPackage& package, std::ostream& out, const std::string& prefix);

} // namespace

int CheckPackage(CVmfPackage& package, std::ostream& out) { return CheckMembers(package, out, ""); }

namespace {

int CheckMembers(CVmfPackage& package, std::ostream& out, const std::string& prefix)
{
    int problems = 0;
    // Pairs a texture with the mesh that names it, so that the second pass can still say where the
    // name came from.
    struct Reference
    {
        std::string mesh;
        std::string texture;
    };
    std::vector<Reference> references;
    // Member indexes run from 1 to Count(); 0 is what Find returns for a name it does not have.
    for (uint32_t i = 1; i <= package.Count(); ++i) {
        VmfEntry entry;
        package.GetEntry(static_cast<int>(i), &entry);
        const MemberKind kind = KindOf(entry.name);
        const CDataBlock* block = package.ReadIndex(static_cast<int>(i));
        // Tested before the kind is looked at, so an unreadable member counts as a problem even
        // when its kind would otherwise be listed as not checked.
        if (!block) {
            Line(out, prefix + entry.name, "FAILED: the member cannot be read (damaged or empty)");
            ++problems;
            continue;
        }
        // Stays null unless a reader sets it, which is why each failure message below has a
        // fallback text.
        const char* reason = nullptr;
        std::vector<std::string> textures;
        switch (kind) {
        case MemberKind::Image: {
            CImage image;
            if (DecodeImage(block->Data(), block->Size(), image, &reason)) {
                Line(out, prefix + entry.name, "image ok, " + std::to_string(image.width) + " x " + std::to_string(image.height));
            } else {
                Line(out, prefix + entry.name, std::string("FAILED: image does not decode: ") + (reason ? reason : "bad image"));
                ++problems;
            }
            break;
        }
        case MemberKind::XMesh: {
            MeshData mesh;
            if (ReadXFile(block->Data(), block->Size(), mesh, &reason)) {
                Line(out, prefix + entry.name, "mesh ok, " + std::to_string(mesh.positions.size()) + " vertices, " +
                                          std::to_string(mesh.FaceCount()) + " triangles");
                // The model asks for its textures by lower-case name, and the package's lookup compares
                // the first letter exactly: "Body.tga" in the mesh does not find the member "Body.tga".
                for (const MeshMaterial& material : mesh.materials)
                    AddName(textures, LowerCaseName(material.textureName));
            } else {
                Line(out, prefix + entry.name, std::string("FAILED: mesh does not load: ") + (reason ? reason : "bad .x file"));
                ++problems;
            }
            break;
        }
        case MemberKind::TankMesh: {
            CTankMesh mesh;
            if (ReadTankMesh(block->Data(), block->Size(), mesh, &reason)) {
                Line(out, prefix + entry.name, "tank mesh ok, " + std::to_string(mesh.Nodes().size()) + " nodes");
                // Names from tank mesh nodes are kept as written, unlike the lower-cased ones of
                // .x meshes above.
                for (const auto& node : mesh.Nodes()) {
                    for (const std::string& name : node->textureNames)
                        AddName(textures, name);
                }
            } else {
                Line(out, prefix + entry.name, std::string("FAILED: tank mesh does not load: ") + (reason ? reason : "bad .m8 file"));
                ++problems;
            }
            break;
        }
        case MemberKind::Package: {
            // A package inside the package ("Food.vmf" in the system package): the program opens it
            // from the member's bytes under the member's base name and reads its members the same way.
            const CDataBlock bytes = package.Detach();
            // Declared after `bytes`, so it is destroyed first and the bytes it was opened on
            // outlast it.
            CVmfPackage inner;
            if (inner.Open(BaseName(entry.name), 1, bytes.Data(), bytes.Size())) {
                Line(out, prefix + entry.name, "package ok, " + std::to_string(inner.Count()) + " members");
                // The prefix grows with each level: a member "x" of "Food.vmf" is reported as
                // "Food.vmf/x". Textures of the inner meshes are looked up in the inner package,
                // not in the outer one.
                problems += CheckMembers(inner, out, prefix + entry.name + "/");
            } else {
                Line(out, prefix + entry.name, "FAILED: the package inside does not open");
                ++problems;
            }
            break;
        }
        case MemberKind::Other:
            Line(out, prefix + entry.name, "not checked");
            break;
        }
        package.Release();
        for (const std::string& texture : textures)
            references.push_back({entry.name, texture});
    }
    // The program asks the package for the whole name first, then for its file part.
    for (const Reference& r : references) {
        const std::string label = "texture \"" + r.texture + "\" of " + prefix + r.mesh + ": ";
        // The whole name wins when both would match; the file part is a fallback and is reported
        // as such. A texture missing under both names adds one problem for each mesh that names
        // it.
        if (package.Find(r.texture) != 0) {
            out << label << "found\n";
        } else if (package.Find(FilePart(r.texture)) != 0) {
            out << label << "found as " << FilePart(r.texture) << '\n';
        } else {
            out << label << "MISSING\n";
            ++problems;
        }
    }
    return problems;
}

} // namespace
