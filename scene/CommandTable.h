#pragma once
// The aquarium's keyboard commands: their numbers (the accelerator table's command ids), the keys that
// send them, and the rules that apply before a command runs. The window layer builds its accelerator
// table from SceneAccelerators(); OnCommand hands the id to DispatchCommand.
//
// Rules: a command marked "not in ScreenSaver" does nothing in that mode; a command marked
// "windowed first" first switches a full-screen aquarium to a window.
#include <cstddef>
#include <cstdint>

#include "settings/RunMode.h"

enum ESceneCommand : int {
  CMD_EXIT = 40001,
  CMD_TOGGLE_FULLSCREEN = 40002,
  CMD_WIREFRAME = 40004,
  CMD_STATUS_LINE = 40005,
  CMD_HELP = 40007,
  CMD_HAND_HUMAN = 40020,
  CMD_HAND_CAT = 40021,
  CMD_HAND_DOG = 40022,
  CMD_FEED = 40023,
  CMD_SETTINGS = 40024,
  CMD_BUBBLE_CURTAIN = 40030,
  CMD_VALUE_PLUS = 40031,
  CMD_VALUE_MINUS = 40032,
  CMD_BUBBLES_RISE = 40033,
  CMD_BUBBLES_FALL = 40034,
  CMD_BUBBLES_LEFT = 40035,
  CMD_BUBBLES_RIGHT = 40036,
  CMD_TOOLBAR = 40114,
  CMD_BUBBLE_SOUND = 40115,
  CMD_LIGHT_LOCK = 40116,
  CMD_HIDE_CURSOR = 40117,
  CMD_NORMALS = 40118,
  CMD_TOPMOST = 40120,
  CMD_SAVE_SETTINGS = 40121,
  CMD_LOAD_SETTINGS = 40122,
  CMD_MUSIC_PAUSE = 40123,
  CMD_REFRESH_FISH = 40124,
  CMD_SHOW_AMOUNT = 40127,
  CMD_SHOW_POWER = 40128,
  CMD_SHOW_BUBBLE_VOLUME = 40129,
  CMD_SHOW_MUSIC_VOLUME = 40130,
  CMD_RANDOM_FISH_SETUP = 40131,
};

constexpr int SCENE_ACCELERATOR_TABLE = 102;

constexpr uint32_t CMDF_NOT_IN_SCREENSAVER = 1;
constexpr uint32_t CMDF_WINDOWED_FIRST = 2;

struct SCommandInfo {
  int id;
  uint32_t flags;
  const char* name;
};
// Every command, in table order.
const SCommandInfo* SceneCommands(size_t* count);
// The entry of a command id; null for an unknown id.
const SCommandInfo* FindSceneCommand(int id);

// Virtual-key codes (Windows' numbers) used by the table.
enum ESceneKey : uint16_t {
  KEY_RETURN = 0x0D,
  KEY_ESCAPE = 0x1B,
  KEY_SPACE = 0x20,
  KEY_LEFT = 0x25,
  KEY_UP = 0x26,
  KEY_RIGHT = 0x27,
  KEY_DOWN = 0x28,
  KEY_NUMPAD2 = 0x62,
  KEY_NUMPAD4 = 0x64,
  KEY_NUMPAD5 = 0x65,
  KEY_NUMPAD6 = 0x66,
  KEY_NUMPAD8 = 0x68,
  KEY_ADD = 0x6B,
  KEY_SUBTRACT = 0x6D,
  KEY_F1 = 0x70,
  KEY_F2 = 0x71,
  KEY_F3 = 0x72,
  KEY_OEM_PLUS = 0xBB,   // the "=" key
  KEY_OEM_MINUS = 0xBD,  // the "-" key
};

struct SAccelerator {
  uint16_t key;  // virtual-key code; letters and digits are their upper-case characters
  bool ctrl;
  int command;
};
// The accelerator table (resource 102), one entry per key.
const SAccelerator* SceneAccelerators(size_t* count);
// The command a key sends, 0 when none.
int CommandForKey(uint16_t key, bool ctrl);

// What a command needs from the application object to run.
class ISceneCommandTarget {
 public:
  virtual bool IsFullScreen() const = 0;
  // Switches a full-screen aquarium to a window (the "windowed first" rule).
  virtual void SwitchToWindow() = 0;
  // The command's own effect.
  virtual void RunCommand(int id) = 0;

 protected:
  ~ISceneCommandTarget() = default;
};

enum class ECommandDispatch { Ran, Unknown, BlockedInScreenSaver };

// Applies the table's rules and runs the command.
ECommandDispatch DispatchCommand(int id, RunMode mode, ISceneCommandTarget& target);

// The refresh command's gate: at most once per second of program time.
class CRefreshGate {
 public:
  // True (and the time is remembered) when at least a second passed since the last accepted command.
  bool Accept(double now);

 private:
  bool m_any = false;
  double m_last = 0.0;
};
