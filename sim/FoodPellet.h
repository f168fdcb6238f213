#pragma once
// A food pellet: it sinks and wobbles through the tank until a fish bites it, it touches an obstacle
// or it falls below the tank floor.
#include <memory>

#include "sim/Collider.h"
#include "sim/ConvexShape.h"

class CFoodManager;

// What the simulation needs of a food model: its bounding box in model units, and the drawable model
// itself (not owned; drawn by the renderer).
struct CFoodModel {
  Vec3 boxMin, boxMax;
  const void* drawable = nullptr;
};

constexpr float PELLET_DRAW_SCALE = 0.1f;

class CFoodPellet {
public:
  CFoodPellet(int foodType, const CFoodModel* model, CFoodManager* manager, const Vec3& position, int wobbleCounter);
  CFoodPellet(const CFoodPellet&) = delete;
  CFoodPellet& operator=(const CFoodPellet&) = delete;

  Vec3 Position() const { return m_matrix.Position(); }
  void SetPosition(const Vec3& p) { m_matrix.SetRow(3, p); }
  const Matrix4& Matrix() const { return m_matrix; }
  CCollider& Collider() { return m_collider; }
  bool Eaten() const { return m_eaten; }
  void MarkEaten() { m_eaten = true; }
  int FoodType() const { return m_foodType; }
  const CFoodModel* Model() const { return m_model; }
  CFoodManager* Manager() const { return m_manager; }
  int& WobbleCounter() { return m_wobble; }

private:
  int m_foodType;
  bool m_eaten = false;
  CFoodManager* m_manager;  // not owned
  const CFoodModel* m_model;  // not owned (the world's model map)
  // Scale 0.1, a half turn about y, then the position.
  Matrix4 m_matrix;
  CCollider m_collider;  // over the box and m_matrix
  int m_wobble;
};
