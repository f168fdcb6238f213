#pragma once
// `vmf check`: whether the aquarium will take each member of an open package, read by the program's
// own readers. Image members (.bmp .tga .dds .png .jpg .jpeg) must decode; mesh members ("x" and .x
// files, .m8 tank meshes) must load; every texture a mesh names must be a member, under its whole name
// or, failing that, under its file part (the name after the last "\" or ":"), as the program looks it
// up (the names of .x meshes lower-cased first, as the model does). A package member (the system
// package's "Food.vmf") is opened as the program opens it and its members checked the same way, named
// "Food.vmf/x" and so on. Other members are listed as not checked.
#include <ostream>

class CVmfPackage;

// One line per member and per texture reference on `out`; returns the number of problems found.
int CheckPackage(CVmfPackage& package, std::ostream& out);
