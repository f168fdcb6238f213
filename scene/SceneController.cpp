/*
 * Turns commands, mouse events and frame ticks into changes of the settings, toolbar, status line
 * and cursor, and tells the host about them. A left click goes to the bar while that is visible
 * and to the tank otherwise. Commands that switch a setting write it before they notify the host,
 * so the host finds the new value there. Cursor changes end in UpdateCursor, which compares with
 * what was last applied and calls the host only for a difference.
 */
#include "scene/SceneController.h"

#include "scene/BubbleEmitter.h"

CSceneController::CSceneController(AppSettings& settings, RunMode mode, ISceneHost& host)
    : m_settings(settings), m_mode(mode), m_host(host)
{
  m_cursor.SetShown(!settings.hideCursor);
}

void CSceneController::SetClientSize(int width, int height)
{
  m_width = width;
  m_height = height;
}

SCursorCell CSceneController::CursorCell() const
{
  // The cell depends on the tool, the hand, the bar and the left button, so a change to one of
  // them has to be followed by UpdateCursor.
  return CursorCellFor(m_toolMode, m_settings.handCursor, m_bar.Visible(), m_leftDown);
}

void CSceneController::UpdateCursor()
{
  const SCursorCell cell = CursorCell();
  const bool shown = m_cursor.Shown();
  // m_applied is part of the test because the remembered values mean nothing until a cursor has
  // been applied.
  if (m_applied && shown == m_appliedShown && cell.column == m_appliedCell.column && cell.row == m_appliedCell.row)
    return;
  m_applied = true;
  m_appliedShown = shown;
  m_appliedCell = cell;
  m_host.ApplyCursor(shown, cell);
}

void CSceneController::RebuildStatusIfShown()
{
  // A line whose message timer is still running is left alone, so that the message is not replaced
  // early.
  if (!m_status.Shown() || m_status.MessageTimer() > 0.0f)
    return;
  SStatusInfo info;
  m_host.GetStatusInfo(&info);
  m_status.Rebuild(info, m_settings);
}

void CSceneController::HideBar()
{
  m_bar.Hide();
  // ToggleBar showed the cursor regardless of the hide setting; here that setting is handed back
  // to the cursor.
  m_cursor.OnBarHidden(m_settings.hideCursor != 0);
  UpdateCursor();
}

void CSceneController::ToggleBar(int x, int y)
{
  if (m_bar.Visible()) {
    HideBar();
    return;
  }
  m_bar.Show(x, y, m_width, m_height);
  m_cursor.SetShown(true);  // the arrow over the bar
  UpdateCursor();
}

void CSceneController::SelectTool(int toolMode)
{
  m_toolMode = toolMode;
  // Read before it is cleared: the status line is rebuilt only if this call really changed the
  // setting.
  const bool wasHidden = m_settings.hideCursor != 0;
  // Choosing a tool ends cursor hiding for good, not just until the next idle period.
  m_settings.hideCursor = 0;
  m_bar.Hide();
  m_cursor.OnMouseMove(false);  // shown again, idle time from now
  if (wasHidden)
    RebuildStatusIfShown();
  UpdateCursor();
}

void CSceneController::RunCommand(int id)
{
  switch (id) {
    case CMD_EXIT: m_host.RequestExit(); break;
    case CMD_TOGGLE_FULLSCREEN:
      // The client size changes under the bar: it is reset and pops up again within the new size.
      HideBar();
      m_host.ToggleFullScreen();
      break;
    case CMD_WIREFRAME: m_wireFrame = !m_wireFrame; break;
    case CMD_STATUS_LINE: {
      SStatusInfo info;
      m_host.GetStatusInfo(&info);
      m_status.Toggle(info, m_settings);
      break;
    }
    case CMD_HELP: m_helpShown = !m_helpShown; break;
    case CMD_HAND_HUMAN:
    case CMD_HAND_CAT:
    case CMD_HAND_DOG:
      // Relies on consecutive command ids in this order: human 0, cat 1, dog 2.
      m_settings.handCursor = uint8_t(id - CMD_HAND_HUMAN);
      SelectTool(TOOLMODE_HAND);
      break;
    case CMD_FEED: SelectTool(TOOLMODE_FEED); break;
    case CMD_SETTINGS:
      // Ignored in the screen saver, whose help text leaves out the [Space] line too.
      if (m_mode != ScreenSaver)
        m_host.RunSettings();
      break;
    case CMD_BUBBLE_CURTAIN:
      m_settings.bubbleCurtain = !m_settings.bubbleCurtain;
      // The location itself is unchanged, but it is set again under the new curtain flag before
      // the host hears of it. The rise and fall commands below do the same.
      SetBubbleLocation(m_settings, m_settings.bubbleLocation);
      m_host.BubblePlacementChanged();
      break;
    case CMD_VALUE_PLUS: m_status.Adjust(+1, m_settings, m_host); break;
    case CMD_VALUE_MINUS: m_status.Adjust(-1, m_settings, m_host); break;
    case CMD_BUBBLES_RISE:
    case CMD_BUBBLES_FALL:
      m_settings.bubblesRise = id == CMD_BUBBLES_RISE;
      SetBubbleLocation(m_settings, m_settings.bubbleLocation);
      m_host.BubblePlacementChanged();
      break;
    case CMD_BUBBLES_LEFT:
    case CMD_BUBBLES_RIGHT:
      // The host is told only when MoveBubbleLocation reports true.
      if (MoveBubbleLocation(m_settings, id == CMD_BUBBLES_LEFT ? -1 : +1))
        m_host.BubblePlacementChanged();
      break;
    // A command carries no position, so the bar opens at the one last stored by the mouse
    // handlers.
    case CMD_TOOLBAR: ToggleBar(m_mouseX, m_mouseY); break;
    case CMD_BUBBLE_SOUND:
      m_settings.bubbleSoundMuted = !m_settings.bubbleSoundMuted;
      m_host.BubbleSoundMuteChanged();
      break;
    case CMD_LIGHT_LOCK:
      m_settings.lightLock = !m_settings.lightLock;
      m_host.LightLockChanged();
      RebuildStatusIfShown();
      break;
    case CMD_HIDE_CURSOR:
      m_settings.hideCursor = !m_settings.hideCursor;
      // With the bar up the cursor is left as it is; HideBar passes on the new setting later.
      if (!m_bar.Visible())
        m_cursor.OnMouseMove(m_settings.hideCursor != 0);
      RebuildStatusIfShown();
      UpdateCursor();
      break;
    case CMD_NORMALS:
      m_settings.realTimeNormals = !m_settings.realTimeNormals;
      m_host.NormalsChanged();
      RebuildStatusIfShown();
      break;
    case CMD_TOPMOST:
      // In full screen the command does nothing, and the stored setting stays as it was.
      if (!m_host.IsFullScreen()) {
        m_settings.topmost = !m_settings.topmost;
        m_host.TopmostChanged();
      }
      break;
    case CMD_SAVE_SETTINGS: m_host.SaveSettingsFile(); break;
    case CMD_LOAD_SETTINGS: m_host.LoadSettingsFile(); break;
    case CMD_MUSIC_PAUSE:
      m_settings.musicPaused = !m_settings.musicPaused;
      m_host.MusicPauseChanged();
      break;
    case CMD_REFRESH_FISH:
      // The gate judges by the host's clock and can turn a request down, which then has no effect.
      if (m_refreshGate.Accept(m_host.Now()))
        m_host.RefreshRandomFish();
      break;
    case CMD_SHOW_AMOUNT: m_status.ShowValue(VALUE_BUBBLE_AMOUNT, m_settings, m_host); break;
    case CMD_SHOW_POWER: m_status.ShowValue(VALUE_BUBBLE_POWER, m_settings, m_host); break;
    case CMD_SHOW_BUBBLE_VOLUME: m_status.ShowValue(VALUE_BUBBLE_VOLUME, m_settings, m_host); break;
    case CMD_SHOW_MUSIC_VOLUME: m_status.ShowValue(VALUE_MUSIC_VOLUME, m_settings, m_host); break;
    case CMD_RANDOM_FISH_SETUP: m_host.RandomFishSetup(); break;
    default: break;
  }
}

void CSceneController::SwitchToWindow()
{
  if (m_host.IsFullScreen())
    HideBar();  // as for F: the bar does not outlive the switch
  m_host.SwitchToWindow();
}

void CSceneController::OnDeviceLoaded()
{
  m_toolMode = TOOLMODE_HAND;
  // Forgets what was applied, so the cursor is handed to the host again even if it looks the same.
  m_applied = false;
  UpdateCursor();
}

void CSceneController::OnMouseMove(int x, int y)
{
  // In Preview the move is dropped before the stored position changes.
  if (m_mode == Preview)
    return;
  m_mouseX = x;
  m_mouseY = y;
  if (m_bar.Visible())
    m_bar.OnMouseMove(x, y, m_width, m_height);
  else
    m_cursor.OnMouseMove(m_settings.hideCursor != 0);
  UpdateCursor();
}

void CSceneController::OnRightButtonDown(int x, int y, bool ctrl)
{
  if (m_mode == Preview)
    return;
  m_mouseX = x;
  m_mouseY = y;
  // If the host does not post the menu, the click goes on to the bar like a plain right click.
  if (m_mode == Desktop && ctrl && m_host.PostDesktopMenu(x, y))
    return;
  ToggleBar(x, y);
}

void CSceneController::OnLeftButtonDown(int x, int y)
{
  if (m_mode == Preview)
    return;
  m_mouseX = x;
  m_mouseY = y;
  // Set before the branches, since the cursor cell chosen in either of them depends on it.
  m_leftDown = true;
  if (m_bar.Visible()) {
    // While the bar is visible this branch returns early, so a click beside it neither feeds nor
    // picks a fish.
    switch (m_bar.OnLeftDown(x, y)) {
      case TOOLITEM_HAND: SelectTool(TOOLMODE_HAND); break;
      case TOOLITEM_FEED: SelectTool(TOOLMODE_FEED); break;
      // The bar stays up here, whereas choosing a tool hides it through SelectTool.
      case TOOLITEM_SETTINGS: OnCommand(CMD_SETTINGS); break;
      case TOOLITEM_EXIT: m_host.RequestExit(); break;
      default: break;  // the bar drags itself; outside it nothing happens
    }
    UpdateCursor();
    return;
  }
  UpdateCursor();  // the pressed image
  float nx = 0.0f, ny = 0.0f;
  ClickToNdc(x, y, m_width, m_height, &nx, &ny);
  if (m_toolMode == TOOLMODE_FEED)
    m_host.DropFood(nx, ny);
  else
    m_host.Pick(nx, ny);
}

void CSceneController::OnLeftButtonUp()
{
  m_leftDown = false;
  m_bar.OnLeftUp();
  UpdateCursor();
}

void CSceneController::AdvanceOverlay(float frameTime)
{
  // The bar goes first, so the cursor is advanced with the bar's visibility as of this frame.
  m_bar.Advance(frameTime);
  m_cursor.Advance(frameTime, m_bar.Visible(), m_settings.hideCursor != 0);
  UpdateCursor();
}

bool CSceneController::AfterFrame(float frameTime, bool newFrameRate)
{
  SStatusInfo info;
  // The host is asked only while the line is shown; otherwise AfterFrame gets a default
  // SStatusInfo but still receives the frame time.
  if (m_status.Shown())
    m_host.GetStatusInfo(&info);
  return m_status.AfterFrame(frameTime, newFrameRate, info, m_settings);
}
