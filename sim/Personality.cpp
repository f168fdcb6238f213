/*
 * Lowers satiety with simulated time, raises it by bites, and pairs each name index drawn from the
 * shared pool with a release.
 */
#include "sim/Personality.h"

#include <algorithm>

#include "platform/Random.h"
#include "sim/NamePool.h"
#include "sim/SimClock.h"

CPersonality::CPersonality() : nameIndex(NAME_NONE)
{
  male = (Rand() & 1) != 0;
  satiety = 0.5f + 0.3f * (2.0f * RandUnit() - 1.0f);
  vigour = 0.6f + 0.2f * RandUnit();
  DrawName();
}

CPersonality::~CPersonality()
{
  ReleaseName();
}

void CPersonality::Metabolise(const CSimClock& clock)
{
  satiety = std::max(satiety - clock.Dtc() * SATIETY_LOSS_PER_SECOND, 0.0f);
}

void CPersonality::Eat(std::shared_ptr<CFoodPellet> pellet)
{
  satiety = std::min(satiety + SATIETY_PER_BITE, 1.0f);
  pellet.reset();
}

void CPersonality::ReleaseName()
{
  // The index goes back under the current sex, so male must not change while a name is held.
  if (nameIndex >= 0)
    CNamePool::Instance().Release(male, nameIndex);
  nameIndex = NAME_NONE;
  name.clear();
}

void CPersonality::DrawName()
{
  ReleaseName();
  // A negative index leaves the name empty.
  nameIndex = CNamePool::Instance().Draw(male);
  if (nameIndex >= 0)
    name = CNamePool::Name(male, nameIndex);
}
