#pragma once
// A fish: a creature whose turns, pitch and displacement act on its body chain, whose frame is read
// back from the chain after each step, and which senses the obstacles around it. The mesh model
// (drawing and deformation) is bound to it by the fish world.
#include <memory>

#include "sim/BodyAnimator.h"
#include "sim/Creature.h"
#include "sim/EnvSensor.h"
#include "mesh/MeshData.h"
#include "sim/MeshDeform.h"
#include "sim/SourceMotion.h"

class CFishWorld;
struct MeshModelData;

constexpr double FISH_PROXIMITY_SECONDS = 1.0;
constexpr double FISH_BUBBLE_DASH_SECONDS = 2.5;
constexpr float FISH_BUBBLE_REACH = 4.0f;
constexpr float FISH_BUBBLE_CALM_STEER = 10.0f;
constexpr float FISH_SAFETY_BOX_SCALE = 1.5f;
constexpr float FISH_SAFETY_INSET = 10.0f;

class CFish : public CCreature {
public:
  CFish();

  // Binding a model: the chain from its box, the body box, size = 2 x the bounding radius, oriented
  // along +x with the turn state reset.
  void BindModelBox(const CBox3& box, float boundingRadius);
  // Copies the species' values into the fish's own record and applies the speeds.
  void ApplyAttributes(const CFishAttributes& attributes);

  void Place(const Vec3& p, const Vec3& up, const Vec3& forward) override;
  // The fish step: metabolism, intention check, sensor, probe phase and behaviour, body, bubbles.
  void Update() override;
  Vec3 School() override { return CCreature::School(); }
  void SetSpecies(int id) override;
  void SyncFrame() override;
  void ApplyDefaults() override;
  void Yaw(float angle, float rate) override;
  void Pitch(float angle, float rate) override;
  void SetSpeed(float value) override;
  void Displace(const Vec3& d) override;
  Vec3 HeightCorrection() override;
  Vec3 MouthPosition() const override;
  const CFishAttributes* Attributes() const override { return attributes.get(); }
  // The second texture's drift with the fish's place relative to the bubble column (once per drawn
  // frame, when the device blends a second texture), and the texture matrix it gives: identity with
  // the two phases as the translation of its third row.
  void ScrollTexture(float dtc);
  Matrix4 TextureMatrix() const;
  // The push of the bubble column on a fish that swims into it.
  void BubbleReaction();
  // The rest geometry (shared, read only) and this fish's deformed copy of its positions and normals.
  // `prepared` is the model's deformation set when the caller shares one between the fish of a species
  // (it depends on the model and on which vertices the part motion moves, so it must come from a fish
  // with the same model and part motion); null prepares one for this fish. `parts` (may be null) is the
  // model's set-up part motion, cloned for this fish.
  void SetModel(std::shared_ptr<const MeshModelData> model, std::shared_ptr<const CDeformSet> prepared = nullptr,
                const CSourceMotion* parts = nullptr);
  const std::shared_ptr<const MeshModelData>& Model() const { return m_model; }
  // The source positions after the part motion, before the body bends them.
  const std::vector<Float3>& SourcePositions() const { return m_source; }
  const std::shared_ptr<const CDeformSet>& DeformSet() const { return m_rest; }
  // Moves every vertex with the chain's current body segments into the fish's own arrays; normals too
  // when `normals` is set.
  void DeformMesh(bool normals);
  // The mesh as the last step bent it (its normals too when the world's lighting flag was set then;
  // otherwise they stay as they were). The step leaves the vertices alone: they are bent when they are
  // first asked for, here or by WriteBentVertices, so that steps nobody draws cost no per-vertex work.
  const std::vector<Float3>& DeformedPositions();
  const std::vector<Float3>& DeformedNormals();
  // The same positions and normals written straight into interleaved vertices (a locked vertex
  // buffer with the model's vertex count): positions at each vertex's start, normals (when
  // `withNormals`) `normalOffset` bytes in, vertices `stride` bytes apart. The fish's own arrays are
  // left as they are.
  void WriteBentVertices(uint8_t* vertices, size_t stride, size_t normalOffset, bool withNormals);

  CFishWorld* fishWorld = nullptr;  // not owned; set when added to a world
  CBodyAnimator animator;
  std::unique_ptr<CFishAttributes> attributes;
  CEnvSensor sensor;
  CIntervalTimer proximityTimer{FISH_PROXIMITY_SECONDS};
  float texturePhase[2];
  bool reversedScroll = false;
  CBox3 modelBox;
  bool hasModelBox = false;

private:
  std::shared_ptr<const MeshModelData> m_model;
  std::vector<Float3> m_source;  // rest positions edited by the part deformers each step
  std::vector<Float3> m_positions, m_normals;
  std::unique_ptr<CSourceMotion> m_parts;
  std::shared_ptr<const CDeformSet> m_rest;  // prepared once per model, shared by its fish
  // The bend of the last step not yet written into m_positions (and, with m_bendNormals, m_normals):
  // the part-moved source and the chain's segments, which only the step changes, still hold it.
  void KeepBend(bool normals);
  void ApplyKeptBend();
  bool m_bendPending = false;
  bool m_bendNormals = false;
};
