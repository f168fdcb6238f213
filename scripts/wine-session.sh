# Sourced by the test and run scripts: makes sure there is an X display (a private Xvfb when none is
# given) and a persistent Wine server, and stops both again when the calling script exits.
source "$(dirname "${BASH_SOURCE[0]}")/wine-env.sh"
source "$(dirname "${BASH_SOURCE[0]}")/xvfb.sh"

lr_started_xvfb=
lr_start_display() {
  if [ -n "${DISPLAY:-}" ] && [ -z "${LR_FORCE_XVFB:-}" ]; then return 0; fi
  lr_start_xvfb -screen 0 1024x768x24 || return 1
  lr_started_xvfb=$lr_xvfb_pid
}

# Wine's server would otherwise inherit ctest's pipes and make every test wait for it.
lr_start_wineserver() {
  "$LR_WINESERVER" -p </dev/null >/dev/null 2>&1
  "$LR_WINE" cmd /c exit </dev/null >/dev/null 2>&1 || true
}

lr_stop_session() {
  "$LR_WINESERVER" -k </dev/null >/dev/null 2>&1 || true
  if [ -n "$lr_started_xvfb" ]; then kill "$lr_started_xvfb" 2>/dev/null || true; fi
}
