#pragma once
// A creature's hunger, vigour, sex and name.
#include <memory>
#include <string>

class CFoodPellet;
class CSimClock;

constexpr float SATIETY_LOSS_PER_SECOND = 0.0066666667f;  // one unit per 150 s
constexpr float SATIETY_PER_BITE = 0.5f;
constexpr float VIGOUR_LOSS_PER_TIRE = 0.05f;

class CPersonality {
public:
  // Draws, in this order: the sex (odd rand: male), satiety 0.2..0.8, vigour 0.6..0.8; then a name.
  CPersonality();
  virtual ~CPersonality();
  CPersonality(const CPersonality&) = delete;
  CPersonality& operator=(const CPersonality&) = delete;

  void SetName(const std::string& text) { name = text; }
  void Metabolise(const CSimClock& clock);
  // Satiety up by a bite, at most 1; the pellet reference is dropped.
  void Eat(std::shared_ptr<CFoodPellet> pellet);
  void Tire() { vigour -= VIGOUR_LOSS_PER_TIRE; }
  // Returns the name to the pool (index back to NAME_NONE).
  void ReleaseName();
  // Releases the old name and draws a free one of the creature's sex.
  void DrawName();

  std::string name;
  int nameIndex;
  bool male;
  float satiety;  // 1.0 is full
  float vigour;   // read by ApplySteering
};
