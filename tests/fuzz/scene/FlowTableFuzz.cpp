// Flow tables ("FW.set", "BW.set") of any content: a table that parses names only its own points, and
// aiming and stepping a water surface with it reads nothing out of bounds.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "scene/FlowTable.h"
#include "scene/WaterSurface.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  CFlowTable table;
  if (table.Parse(data, size) != EFlowTableResult::Ok)
    return 0;
  for (size_t i = 0; i < table.VertexCount(); ++i)
    if (table.PointIndex(i) >= table.PointCount())
      std::abort();
  // A water mesh of the table's vertex count.
  std::vector<SWaterVertex> vertices(table.VertexCount());
  for (size_t i = 0; i < vertices.size(); ++i)
    vertices[i] = {float(i), 0.0f, float(i % 7), 0.0f, 0.0f};
  CWaterSurface water;
  if (!water.Load(reinterpret_cast<const uint8_t*>(vertices.data()), vertices.size(), sizeof(SWaterVertex),
                  std::move(table)))
    std::abort();
  water.ResetCoordinates(3.0f);
  water.AimFlow(1.0f, 3.0f);
  water.Step(0.03f, false, 3.0f);
  water.Step(0.03f, true, 3.0f);
  return 0;
}
