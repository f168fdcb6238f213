#pragma once
// A shared model kept by the fish world under an int key (the food model under key 0): what the
// simulation reads of it (its box, as a CFoodModel for the pellets) and the drawable it owns, which
// only the renderer knows the type of. The world's map owns the entries; deleting an entry deletes the
// drawable.
#include <memory>
#include <utility>

#include "sim/FoodPellet.h"

class CWorldModel {
public:
  CWorldModel(const Vec3& boxMin, const Vec3& boxMax) : m_food{boxMin, boxMax, nullptr} {}
  virtual ~CWorldModel() = default;
  CWorldModel(const CWorldModel&) = delete;
  CWorldModel& operator=(const CWorldModel&) = delete;

  // Pellets dropped with this model point at this record while the entry lives.
  const CFoodModel& Food() const { return m_food; }

protected:
  void SetDrawable(const void* drawable) { m_food.drawable = drawable; }

private:
  CFoodModel m_food;
};

// An entry owning a drawable of type T (a device model on the program's side, anything in tests); the
// pellets' CFoodModel::drawable points at it.
template <class T>
class CWorldModelOf : public CWorldModel {
public:
  CWorldModelOf(std::unique_ptr<T> drawable, const Vec3& boxMin, const Vec3& boxMax)
      : CWorldModel(boxMin, boxMax), m_drawable(std::move(drawable))
  {
    SetDrawable(m_drawable.get());
  }
  T* Drawable() const { return m_drawable.get(); }

private:
  std::unique_ptr<T> m_drawable;
};
