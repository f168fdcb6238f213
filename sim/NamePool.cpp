/*
 * Hands out name indices at random without repeats, separately for each sex. Each sex has a list
 * of free indices and a list of used ones; Draw moves an index from free to used and Release moves
 * it back. Callers keep the index, and Name turns it into text from two fixed tables.
 */
#include "sim/NamePool.h"

#include "platform/Random.h"

namespace {

// Grouped by initial letter.
const char* const kFemaleNames[FEMALE_NAME_COUNT] = {
    "Abigail", "Ada", "Adele", "Agnes", "Aisha", "Alba", "Alice", "Amelia", "Ana", "Anika", "Anna",
    "Beatrice", "Bella", "Bianca", "Brigitte",
    "Camille", "Carla", "Carmen", "Caroline", "Cecilia", "Chloe", "Clara", "Claudia",
    "Daisy", "Dalia", "Daniela", "Diana", "Dora",
    "Edith", "Elena", "Eliza", "Ella", "Emily", "Emma", "Erika", "Esther", "Eva",
    "Fatima", "Felicia", "Fiona", "Flora", "Frida",
    "Gabriela", "Gemma", "Grace", "Greta",
    "Hana", "Hannah", "Helen", "Helga",
    "Ida", "Ines", "Ingrid", "Irene", "Isabel", "Ivy",
    "Jana", "Jasmine", "Joanna", "Julia", "June",
    "Karin", "Katarina", "Kira",
    "Laura", "Lea", "Leila", "Lena", "Lidia", "Lily", "Linda", "Lisa", "Lucia", "Lucy", "Luisa",
    "Magda", "Maja", "Maria", "Marie", "Marta", "Maya", "Mila", "Mina", "Mira",
    "Nadia", "Naomi", "Natalia", "Nina", "Nora",
    "Olga", "Olivia",
    "Paula", "Petra", "Pia",
    "Quinn",
    "Renata", "Rita", "Rosa", "Ruby", "Ruth",
    "Sabine", "Sara", "Selma", "Sofia", "Sonia", "Stella", "Susan",
    "Tamara", "Tara", "Tessa", "Thea",
    "Uma", "Ursula",
    "Valeria", "Vera", "Viola",
    "Wanda",
    "Yara", "Yasmin",
    "Zara", "Zoe",
};

// The table size comes from the header constant: too many names fail to compile, while too few
// leave null pointers at the end, so change both together.
const char* const kMaleNames[MALE_NAME_COUNT] = {
    "Aaron", "Adam", "Adrian", "Ahmed", "Alan", "Albert", "Alex", "Anders", "Andre", "Anton", "Arthur",
    "Ben", "Bernard", "Boris", "Bruno",
    "Carl", "Carlos", "Cedric", "Charles", "Chris", "Colin",
    "Daniel", "David", "Dennis", "Diego", "Dmitri", "Dominik",
    "Edgar", "Eduardo", "Elias", "Emil", "Eric", "Erik", "Ethan",
    "Farid", "Felix", "Filip", "Frank", "Fred",
    "Gabriel", "George", "Gregor", "Gustav",
    "Hans", "Harry", "Hector", "Henry", "Hugo",
    "Ian", "Igor", "Isaac", "Ivan",
    "Jack", "Jacob", "Jakub", "James", "Jan", "Jonas", "Jorge", "Josef", "Juan",
    "Karl", "Kenji", "Kevin",
    "Lars", "Leo", "Leon", "Lewis", "Liam", "Lucas", "Luis",
    "Marco", "Mark", "Martin", "Max", "Michael", "Milan",
    "Nils", "Noah",
    "Oliver", "Omar", "Oscar", "Otto",
    "Pablo", "Patrick", "Paul", "Pedro", "Peter", "Philip",
    "Rafael", "Ravi", "Robert", "Ruben",
    "Samuel", "Sean", "Simon", "Stefan",
    "Thomas", "Tim", "Tomas",
    "Victor", "Viktor",
    "Walter", "William",
    "Xavier",
    "Yusuf",
    "Zane",
};

}  // namespace

// Constructed on the first call, when the constructor runs Reset to fill the free lists.
CNamePool& CNamePool::Instance()
{
  static CNamePool pool;
  return pool;
}

// Forgets earlier draws: an index still held by a caller becomes free again and can be drawn a
// second time.
void CNamePool::Reset()
{
  m_freeFemale.clear();
  m_freeMale.clear();
  m_usedFemale.clear();
  m_usedMale.clear();
  // Each index goes in at the front, so the free lists start in descending order.
  for (int i = 0; i < FEMALE_NAME_COUNT; ++i)
    m_freeFemale.push_front(i);
  for (int i = 0; i < MALE_NAME_COUNT; ++i)
    m_freeMale.push_front(i);
}

// Walks a random number of steps from the front of the free list. In a fresh female pool the front
// is 120, so 3 steps give index 117.
int CNamePool::Draw(bool male)
{
  std::list<int>& free = Free(male);
  if (free.empty())
    return NAME_EXHAUSTED;
  auto it = free.begin();
  for (int skip = Rand() % static_cast<int>(free.size()); skip > 0; --skip)
    ++it;
  const int index = *it;
  free.erase(it);
  Used(male).push_front(index);
  return index;
}

void CNamePool::Release(bool male, int index)
{
  // NAME_NONE and NAME_EXHAUSTED are both negative, so a holder without a name can pass its value
  // here unchanged.
  if (index < 0)
    return;
  Used(male).remove(index);
  Free(male).push_front(index);
}

const char* CNamePool::Name(bool male, int index)
{
  // The sentinels and indices beyond the table of that sex give an empty string rather than a null
  // pointer.
  if (index < 0 || index >= (male ? MALE_NAME_COUNT : FEMALE_NAME_COUNT))
    return "";
  return male ? kMaleNames[index] : kFemaleNames[index];
}
