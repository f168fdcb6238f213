# Sourced by the scripts that run Windows programs: the project's private Wine prefix under build/,
# with its own HOME (for the ALSA file sink that stands in for a sound card) and no first-run prompts.
LR_ROOT=${LR_ROOT:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}
export WINEPREFIX=${LR_WINEPREFIX:-$LR_ROOT/build/wine/prefix}
export LR_WINE_HOME=${LR_WINE_HOME:-$LR_ROOT/build/wine/home}
export HOME=$LR_WINE_HOME
export WINEARCH=win64
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=;winedbg.exe=d}
export LR_WINE=/usr/lib/wine/wine64
export LR_WINESERVER=$(command -v wineserver || echo /usr/lib/wine/wineserver64)
# Everything the ALSA file sink writes; tests read it to check sound and music.
export LR_AUDIO_CAPTURE=$LR_WINE_HOME/audio-capture.raw
