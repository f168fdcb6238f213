/*
 * Turns package members into values: TankDisplayName opens a package of its own for the name,
 * while ReadTankSet works on one the caller already holds open.
 */
#include "scene/TankInfo.h"

#include "package/DataStream.h"
#include "package/Path.h"
#include "package/VmfPackage.h"

bool TankDisplayName(const std::string& fileName, std::string* name)
{
  CVmfPackage package;
  if (!package.Open(fileName, kSourceFile))
    return false;
  const CDataBlock* info = package.Read("Info.txt");
  *name = info ? std::string(info->Text(), info->Size()) : BaseName(fileName);
  return true;
}

ETankSetResult ReadTankSet(CVmfPackage& package, STankSet* out)
{
  const CDataBlock* block = package.Read("TankSet");
  // Even without a block the parser runs, so out is zeroed and the result is Missing.
  const ETankSetResult r = block ? ParseTankSet(block->Data(), block->Size(), out) : ParseTankSet(nullptr, 0, out);
  package.Release();
  return r;
}
