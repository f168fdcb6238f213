/*
 * Maps keys to command ids and ids to the rules checked before a command runs. CommandForKey
 * searches the key table, and DispatchCommand looks the id up in the command table, applies its
 * flags and calls the target. Both tables are constant, so the only state kept between calls is
 * the time in CRefreshGate, which stands apart from the dispatch.
 */
#include "scene/CommandTable.h"

namespace {
// An id without a row here is reported as Unknown and does not run, even if a key sends it.
const SCommandInfo kCommands[] = {
    {CMD_EXIT, 0, "request exit"},
    {CMD_TOGGLE_FULLSCREEN, CMDF_NOT_IN_SCREENSAVER, "window or full screen"},
    {CMD_WIREFRAME, 0, "wire-frame"},
    {CMD_STATUS_LINE, 0, "status line"},
    {CMD_HELP, 0, "help text"},
    {CMD_HAND_HUMAN, 0, "human hand"},
    {CMD_HAND_CAT, 0, "cat paw"},
    {CMD_HAND_DOG, 0, "dog paw"},
    {CMD_FEED, 0, "feed tool"},
    // The settings relaunch leaves a running screen saver alone.
    {CMD_SETTINGS, CMDF_NOT_IN_SCREENSAVER, "settings"},
    {CMD_BUBBLE_CURTAIN, 0, "bubble curtain"},
    {CMD_VALUE_PLUS, 0, "value +1"},
    {CMD_VALUE_MINUS, 0, "value -1"},
    {CMD_BUBBLES_RISE, 0, "bubbles rise"},
    {CMD_BUBBLES_FALL, 0, "bubbles fall"},
    {CMD_BUBBLES_LEFT, 0, "bubbles left"},
    {CMD_BUBBLES_RIGHT, 0, "bubbles right"},
    {CMD_TOOLBAR, 0, "tool bar"},
    {CMD_BUBBLE_SOUND, 0, "bubble sound mute"},
    {CMD_LIGHT_LOCK, 0, "light lock"},
    {CMD_HIDE_CURSOR, 0, "hide cursor"},
    {CMD_NORMALS, 0, "real-time normals"},
    {CMD_TOPMOST, CMDF_NOT_IN_SCREENSAVER, "topmost"},
    {CMD_SAVE_SETTINGS, CMDF_NOT_IN_SCREENSAVER | CMDF_WINDOWED_FIRST, "save settings file"},
    {CMD_LOAD_SETTINGS, CMDF_NOT_IN_SCREENSAVER | CMDF_WINDOWED_FIRST, "load settings file"},
    {CMD_MUSIC_PAUSE, 0, "music pause"},
    {CMD_REFRESH_FISH, 0, "refresh random fish"},
    {CMD_SHOW_AMOUNT, 0, "show bubble amount"},
    {CMD_SHOW_POWER, 0, "show bubble power"},
    {CMD_SHOW_BUBBLE_VOLUME, 0, "show bubble volume"},
    {CMD_SHOW_MUSIC_VOLUME, 0, "show music volume"},
    {CMD_RANDOM_FISH_SETUP, CMDF_NOT_IN_SCREENSAVER | CMDF_WINDOWED_FIRST, "random fish setup"},
};

// Several keys may send one command, as C and numpad 5 do. Ctrl is part of the match: B mutes the
// bubble sound, while Ctrl+B shows its volume.
const SAccelerator kAccelerators[] = {
    {KEY_ESCAPE, false, CMD_EXIT},
    {'F', false, CMD_TOGGLE_FULLSCREEN},
    {'W', false, CMD_WIREFRAME},
    {'S', false, CMD_STATUS_LINE},
    {KEY_F1, false, CMD_HELP},
    {'1', false, CMD_HAND_HUMAN},
    {'2', false, CMD_HAND_CAT},
    {'3', false, CMD_HAND_DOG},
    {'4', false, CMD_FEED},
    {KEY_SPACE, false, CMD_SETTINGS},
    {'C', false, CMD_BUBBLE_CURTAIN},
    {KEY_NUMPAD5, false, CMD_BUBBLE_CURTAIN},
    {KEY_OEM_PLUS, false, CMD_VALUE_PLUS},
    {KEY_ADD, false, CMD_VALUE_PLUS},
    {KEY_OEM_MINUS, false, CMD_VALUE_MINUS},
    {KEY_SUBTRACT, false, CMD_VALUE_MINUS},
    {KEY_UP, false, CMD_BUBBLES_RISE},
    {KEY_NUMPAD8, false, CMD_BUBBLES_RISE},
    {KEY_DOWN, false, CMD_BUBBLES_FALL},
    {KEY_NUMPAD2, false, CMD_BUBBLES_FALL},
    {KEY_LEFT, false, CMD_BUBBLES_LEFT},
    {KEY_NUMPAD4, false, CMD_BUBBLES_LEFT},
    {KEY_RIGHT, false, CMD_BUBBLES_RIGHT},
    {KEY_NUMPAD6, false, CMD_BUBBLES_RIGHT},
    {KEY_RETURN, false, CMD_TOOLBAR},
    {'B', false, CMD_BUBBLE_SOUND},
    {'L', false, CMD_LIGHT_LOCK},
    {'H', false, CMD_HIDE_CURSOR},
    {'N', false, CMD_NORMALS},
    {'T', false, CMD_TOPMOST},
    {KEY_F2, false, CMD_SAVE_SETTINGS},
    {KEY_F3, false, CMD_LOAD_SETTINGS},
    {'M', false, CMD_MUSIC_PAUSE},
    {'R', false, CMD_REFRESH_FISH},
    {'A', true, CMD_SHOW_AMOUNT},
    {'P', true, CMD_SHOW_POWER},
    {'B', true, CMD_SHOW_BUBBLE_VOLUME},
    {'M', true, CMD_SHOW_MUSIC_VOLUME},
    {'R', true, CMD_RANDOM_FISH_SETUP},
};
}  // namespace

const SCommandInfo* SceneCommands(size_t* count)
{
  *count = sizeof kCommands / sizeof kCommands[0];
  // Points at static storage: valid for the whole run and not to be freed.
  return kCommands;
}

const SCommandInfo* FindSceneCommand(int id)
{
  for (const auto& c : kCommands)
    if (c.id == id)
      return &c;
  return nullptr;
}

const SAccelerator* SceneAccelerators(size_t* count)
{
  *count = sizeof kAccelerators / sizeof kAccelerators[0];
  return kAccelerators;
}

// Ctrl must match exactly, so Ctrl+F finds nothing although F alone has an entry. The first match
// wins; a second row with the same key and Ctrl state would never be reached.
int CommandForKey(uint16_t key, bool ctrl)
{
  for (const auto& a : kAccelerators)
    if (a.key == key && a.ctrl == ctrl)
      return a.command;
  // No command has the id 0, so passing it on to DispatchCommand gives Unknown.
  return 0;
}

ECommandDispatch DispatchCommand(int id, RunMode mode, ISceneCommandTarget& target)
{
  const SCommandInfo* info = FindSceneCommand(id);
  if (!info)
    return ECommandDispatch::Unknown;
  // Checked before the window switch, so a blocked command leaves the display mode as it was.
  if ((info->flags & CMDF_NOT_IN_SCREENSAVER) && mode == ScreenSaver)
    return ECommandDispatch::BlockedInScreenSaver;
  // The switch comes first, so the command starts after SwitchToWindow has returned.
  if ((info->flags & CMDF_WINDOWED_FIRST) && target.IsFullScreen())
    target.SwitchToWindow();
  target.RunCommand(id);
  // Says that RunCommand was called; the command itself reports no result.
  return ECommandDispatch::Ran;
}

bool CRefreshGate::Accept(double now)
{
  // m_any lets the first command through even when the program time is still below 1 second. A
  // refusal leaves m_last alone, so repeated presses do not extend the wait: after 10.0, a press
  // at 10.6 is refused and one at 11.0 accepted.
  if (m_any && now - m_last < 1.0)
    return false;
  m_any = true;
  m_last = now;
  return true;
}
