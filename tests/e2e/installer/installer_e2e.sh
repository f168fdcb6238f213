#!/usr/bin/env bash
# The main installer end to end, in a Wine prefix of its own (the shared test prefix stays as it is)
# and on a display of its own (the full-screen saver must not cover other tests' windows):
# a silent install, the installed programs started from there, then a silent uninstall that must
# leave nothing of ours and give back the screen saver chosen before.
#   installer_e2e.sh <LumareefSetup.exe> <InstallerProbe.exe> <work folder>
set -uo pipefail
setup=$1 probe=$2 work=$3
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../../.." && pwd)
[ -f "$setup" ] || { echo "FAIL: $setup has not been built"; exit 1; }
# The script changes folders below.
setup=$(realpath "$setup") probe=$(realpath "$probe") work=$(realpath -m "$work")

rm -rf "$work"
mkdir -p "$work/home"
export LR_WINEPREFIX=$work/prefix LR_WINE_HOME=$work/home LR_FORCE_XVFB=1
source "$root/scripts/wine-session.sh"
trap lr_stop_session EXIT
lr_start_display || exit 1

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
check() { # description, command...
  local what=$1; shift
  if "$@"; then echo "ok: $what"; else fail "$what"; fi
}
wine_run() { "$LR_WINE" "$@" </dev/null >>"$work/wine.log" 2>&1; }
# The registry files are complete once the prefix's server has ended, i.e. every program has ended.
settle() {
  timeout 60 "$LR_WINESERVER" -w && return 0
  fail "a program of the prefix did not end"; "$LR_WINESERVER" -k; "$LR_WINESERVER" -w
}

# A key as the registry files write it: backslashes doubled.
reg_file_key() { printf '%s' "$1" | sed 's/\\/\\\\/g'; }
# reg_value system|user <key> <name> (name @ is the default value): the string value, unescaped;
# exit 1 when the key or value is missing. Key names compare without regard to case, as Windows does.
reg_value() {
  # Through the environment: awk -v would undo the doubled backslashes of the registry file's form.
  LR_KEY=$(reg_file_key "$2") LR_NAME=$3 awk '
    BEGIN { want = tolower("[" ENVIRON["LR_KEY"] "]"); name = ENVIRON["LR_NAME"]; if (name != "@") name = "\"" name "\"" }
    /^\[/ { inside = (tolower(substr($0, 1, length(want))) == want && substr($0, length(want) + 1, 1) == " ") }
    inside && index($0, name "=") == 1 {
      v = substr($0, length(name) + 2)
      if (v ~ /^"/) {
        v = substr(v, 2, length(v) - 2)
        gsub(/\\\\/, "\001", v); gsub(/\\"/, "\"", v); gsub(/\001/, "\\", v)
      }
      print v; found = 1; exit
    }
    END { exit !found }' "$WINEPREFIX/$1.reg"
}
reg_is() { # file key name expected
  local actual
  actual=$(reg_value "$1" "$2" "$3") || { echo "  missing: $2 [$3]"; return 1; }
  [ "$actual" = "$4" ] || { echo "  $2 [$3] is '$actual', expected '$4'"; return 1; }
}
key_exists() { # system|user key: the key itself (not only keys below it)
  LR_KEY=$(reg_file_key "$2") awk '
    BEGIN { want = tolower("[" ENVIRON["LR_KEY"] "] ") }
    tolower(substr($0, 1, length(want))) == want { found = 1; exit } END { exit !found }' "$WINEPREFIX/$1.reg"
}
no_key() { ! key_exists "$@" || { echo "  left behind: $2"; return 1; }; }
# Nothing in the file mentions the product or the control's class identifier.
no_mention() {
  ! grep -i 'lumareef\|3f61c2e8' "$WINEPREFIX/$1.reg" || { echo "  left behind in $1.reg (above)"; return 1; }
}
no_file() { [ ! -e "$1" ] || { echo "  left behind: $1"; return 1; }; }

drive_c=$WINEPREFIX/drive_c
program_dir=$drive_c/Program\ Files/Lumareef
menu_dir=$drive_c/ProgramData/Microsoft/Windows/Start\ Menu/Programs/Lumareef
app_paths='Software\Microsoft\Windows\CurrentVersion\App Paths\Lumareef.scr'
uninstall_key='Software\Microsoft\Windows\CurrentVersion\Uninstall\Lumareef'
clsid_key='Software\Classes\CLSID\{3F61C2E8-94B7-4D05-A1C3-62E0F57B9A14}'
progid_key='Software\Classes\LumareefOcxCtrl.1'
previous_saver='C:\windows\system32\previous.scr'

start=$SECONDS
DISPLAY= wine_run wineboot -i
settle
echo "prefix created in $((SECONDS - start)) s"
check "the test prefix is 64-bit" grep -q '^#arch=win64' "$WINEPREFIX/system.reg"
wine_run reg add 'HKCU\Control Panel\Desktop' /v SCRNSAVE.EXE /d "$previous_saver" /f

# Install silently, making Lumareef the screen saver.
wine_run "$setup" /S /SETSAVER
check "the installer ends with exit code 0" test $? -eq 0
settle
for f in Lumareef.scr Lumareef.ocx LR_ActiveDesktop.exe LumareefDemo.exe Uninstall.exe System.vmf \
         Tank0000.vmf Tank0001.vmf Tank0002.vmf Tank0003.vmf Fish1011.vmf Fish7001.vmf; do
  check "program folder has $f" test -s "$program_dir/$f"
done
check "the screen saver is in the Windows folder" cmp -s "$program_dir/Lumareef.scr" "$drive_c/windows/Lumareef.scr"
saver_name() { [ "$("$LR_WINE" "$probe" name 'C:\windows\Lumareef.scr' 2>>"$work/wine.log" | tr -d '\r')" = Lumareef ]; }
check "the screen-saver list shows the name Lumareef" saver_name
check "App Paths names the program" reg_is system "$app_paths" @ 'C:\Program Files\Lumareef\Lumareef.scr'
check "App Paths names the folder" reg_is system "$app_paths" Path 'C:\Program Files\Lumareef'
check "the control is registered" reg_is system "$clsid_key\\InprocServer32" @ 'C:\Program Files\Lumareef\Lumareef.ocx'
check "the control's ProgID is registered" key_exists system "$progid_key"
check "Lumareef is the screen saver" reg_is user 'Control Panel\Desktop' SCRNSAVE.EXE 'C:\windows\Lumareef.scr'
check "the uninstall entry is there" reg_is system "$uninstall_key" UninstallString '"C:\Program Files\Lumareef\Uninstall.exe"'
check "the uninstall entry names the product" reg_is system "$uninstall_key" DisplayName Lumareef
# A shortcut file holds its target's path (as Unicode and as ANSI text).
check "Start menu: Lumareef Settings opens LumareefDemo" \
  grep -qa 'LumareefDemo.exe' "$menu_dir/Lumareef Settings.lnk"
check "Start menu: Lumareef on the Desktop runs LR_ActiveDesktop" \
  grep -qa 'LR_ActiveDesktop.exe' "$menu_dir/Lumareef on the Desktop.lnk"

# The installed programs run from there. The screen saver finds its folder and packages through
# App Paths (started from elsewhere, so the current directory does not help).
cd "$work"
"$LR_WINE" "C:\\Program Files\\Lumareef\\Lumareef.scr" /s </dev/null >>"$work/wine.log" 2>&1 &
check "the installed screen saver shows its window" wine_run "$probe" wait "Lumareef Class" Lumareef 30000
check "the screen saver closes" wine_run "$probe" close "Lumareef Class" Lumareef 15000
timeout 60 "$LR_WINE" "C:\\Program Files\\Lumareef\\LR_ActiveDesktop.exe" </dev/null >>"$work/wine.log" 2>&1
check "LR_ActiveDesktop runs and ends with exit code 0" test $? -eq 0
settle
check "the program has registered its settings-file type" key_exists system 'Software\Classes\.lr'
# The launcher starts the Windows folder's copy in settings mode; the dialog stays open for the
# uninstaller, which must close it before it removes the files.
wine_run "C:\\Program Files\\Lumareef\\LumareefDemo.exe"
check "LumareefDemo opens Lumareef Settings" wine_run "$probe" wait "*" "Lumareef Settings" 30000

# Uninstall silently: the uninstaller copies itself away and runs from there, so wait for the prefix
# to fall idle (which it does not while the settings dialog is still open).
wine_run "C:\\Program Files\\Lumareef\\Uninstall.exe" /S
settle
check "the program folder is gone" no_file "$program_dir"
check "the Windows folder's copy is gone" no_file "$drive_c/windows/Lumareef.scr"
check "the Start-menu folder is gone" no_file "$menu_dir"
for key in "$app_paths" "$uninstall_key" "$clsid_key" "$progid_key" 'Software\Classes\.lr' \
           'Software\Classes\LumareefFile'; do
  check "no key $key" no_key system "$key"
done
check "HKLM and HKCR hold nothing of ours" no_mention system
check "the previous screen saver is back" reg_is user 'Control Panel\Desktop' SCRNSAVE.EXE "$previous_saver"

echo "installer end to end: $failures failure(s) in $((SECONDS - start)) s"
[ $failures -eq 0 ] || exit 1
# The prefix takes some 700 MB; it stays only for a look at a failure.
lr_stop_session
rm -rf "$WINEPREFIX"
