#pragma once
// The aquarium's world: the fish, the tank's obstacle meshes, the bubble column, food dropping and
// picking a fish with the mouse.
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "sim/AgentWorld.h"
#include "sim/Fish.h"
#include "sim/WorldModel.h"

class CMeshShape;
struct MeshModelData;
class CSourceMotion;
struct TankNode;

constexpr float FISH_WORLD_SPEED_FACTOR = 3.0f;
constexpr float FISH_WORLD_STEERING_GAIN = 2.5f;
constexpr float CURTAIN_COLUMN_X = -1.7e38f;

class CFishWorld : public CAgentWorld {
public:
  // Seeds the program generator from the clock's time.
  explicit CFishWorld(CSimClock& clock);
  ~CFishWorld() override;

  // World references, table entry, fish list, random placement. The bounds must be set first.
  void AddFish(const std::shared_ptr<CFish>& fish);
  void RemoveOneFish(int species);
  // Removes as many fish of the species (characters 5 to 8 of the key, "Fish1011") as the first
  // one's attribute count.
  void RemoveSpecies(const char* key);
  void RemoveAllFish();
  void ReplaceAllFish();
  // Random placement in the bounds box (angle, then x, y, z draws).
  void PlaceAtRandom(CSteerAgent& agent) const;

  // A species: its "Att.txt" text and its model (shared by the fish for their rest geometry), with the
  // model's set-up part motion when there is one (cloned per fish). Adds the attribute count of fish
  // and returns how many were added (0 for a rejected file or count).
  int AddSpeciesFromModel(const char* attributesText, size_t attributesSize,
                          const std::shared_ptr<const MeshModelData>& model, int species,
                          const CSourceMotion* parts = nullptr);
  // A tank mesh node with untransformed positions becomes a mesh obstacle.
  bool AddObstacleTankNode(const TankNode& node);
  // A copy of `positions` (not kept) and 16-bit triangle indices become a mesh obstacle.
  void AddObstacleMesh(const Vec3* positions, int vertexCount, const uint16_t* indices, int indexCount);
  void ClearObstacles();

  void SetBubbleColumn(const Vec3& point, bool curtain);
  const Vec3& BubbleColumn() const { return m_bubbleColumn; }

  // A click in normalised device coordinates with the camera's projection and view: the nearest fish
  // under it dashes.
  bool Pick(float x, float y, const Matrix4& projection, const Matrix4& view);
  // Dashes started by Pick since construction (not those of the bubble reaction).
  uint32_t DashCount() const { return m_dashes; }
  // Pellets a quarter of the way into the tank box under the click, with the model stored under the
  // food type's key (nothing drops while there is none).
  bool DropFood(int type, float x, float y, const Matrix4& projection, const Matrix4& view);
  // The same with a model the caller keeps alive while its pellets are in the tank.
  bool DropFood(int type, const CFoodModel* model, float x, float y, const Matrix4& projection, const Matrix4& view);

  // The model map. A loaded model (null: the load failed, nothing changes) is stored under the key and
  // a model stored there before is deleted; pellets of the deleted model leave the tank with it, and
  // the food manager stops using it. True when the model was stored.
  bool LoadModel(int key, std::unique_ptr<CWorldModel> model);
  const CWorldModel* FindModel(int key) const;
  // Deletes the model under the key (its pellets leave the tank); false when there is none.
  bool RemoveModel(int key);
  const std::map<int, std::unique_ptr<CWorldModel>>& Models() const { return m_models; }

  const std::vector<std::shared_ptr<CFish>>& FishList() const { return m_fish; }
  // The fish in drawing order: far to near, by the frame's z, larger first.
  std::vector<std::shared_ptr<CFish>> DrawOrder() const;
  bool lighting = false;
  bool secondTexture = false;
  float speedFactor = FISH_WORLD_SPEED_FACTOR;
  float steeringGain = FISH_WORLD_STEERING_GAIN;

private:
  struct ObstacleMesh {
    std::shared_ptr<CCollider> collider;
    std::unique_ptr<Vec3[]> positions;
    std::unique_ptr<uint16_t[]> indices;
  };
  void ForgetModel(const CWorldModel& model);

  std::map<int, std::unique_ptr<CWorldModel>> m_models;
  std::vector<std::shared_ptr<CFish>> m_fish;
  std::vector<ObstacleMesh> m_obstacleMeshes;
  Vec3 m_bubbleColumn;
  uint32_t m_dashes = 0;
};

// Clips the segment a-b against the box (slab test, axes x, y, z); on a hit the entry and exit points.
bool SegmentBox(const Vec3& a, const Vec3& b, const CBounds& box, Vec3* entry, Vec3* exit);
// The species id of a package or key name: the integer value of characters 5 to 8 ("Fish1011").
int SpeciesFromName(const char* name);
