#!/usr/bin/env bash
# Shared helpers of the end-to-end tests: a private X server (optionally with openbox), the
# game started in a fresh working directory with a private home, its windows, and the waits.
# Source this file; the EXIT trap stops what was started. A script that fails keeps what it
# saw (screenshots, the game's output, the window list) in a folder whose path it prints.
#
#   wait_until SECONDS WHAT CHECK [ARG..]
#                              runs CHECK until it succeeds (exit 2: give up at once); on
#                              time-out says what it waited for and how long, returns 1
#   x_start [--wm]             starts Xvfb on a free display, sets DISPLAY
#   game_start BINARY [ARG..]  starts the game in GAME_DIR, sets GAME_PID
#   game_window [SECONDS]      prints the id of the game window once it is mapped
#   game_running               true while the game process lives
#   dialog_window [SECONDS]    prints the id of a dialog, message box or menu of the game
#   window_geometry ID         sets WX, WY, WW, WH (absolute position and size)
#   wait_window_closed ID      waits until the window has gone
#   wait_file PATH [SECONDS]   waits until the file exists and is not empty
#   wait_game_exit [SECONDS]   waits for the game to end by itself; sets GAME_EXIT
#   expect_game_exit_zero [S]  waits for the game to end and checks its exit code is 0
#   fail MESSAGE               prints the message and exits 1 (cleaning up)

E2E_TMP=$(mktemp -d)
E2E_NAME=$(basename "$0" .sh)
E2E_DIR="$(dirname "${BASH_SOURCE[0]}")"
SCREEN_PY="$E2E_DIR/screen.py"
X_PID=""
WM_PID=""
GAME_PID=""
GAME_DIR="$E2E_TMP/work"
GAME_TITLE="Vorquendalithsar"
DIALOG_CLASS="vorquendalithsar-dialogs"

export HOME="$E2E_TMP/home" XDG_CONFIG_HOME="$E2E_TMP/config" XDG_CACHE_HOME="$E2E_TMP/cache" \
  XDG_DATA_HOME="$E2E_TMP/data" XDG_STATE_HOME="$E2E_TMP/state" XDG_RUNTIME_DIR="$E2E_TMP/run"
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_DATA_HOME" "$XDG_STATE_HOME" \
  "$XDG_RUNTIME_DIR" "$GAME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
export GSETTINGS_BACKEND=memory MESA_SHADER_CACHE_DISABLE=true NO_AT_BRIDGE=1
# The scripts read the game's English texts, whatever the language of the caller's session.
unset LANGUAGE LC_ALL
export LC_MESSAGES=C

# The message of a failure, kept for the folder of the evidence as well.
fail() {
  echo "FAIL: $*" >&2
  echo "FAIL: $*" >>"$E2E_TMP/failure.txt"
  declare -F on_failure >/dev/null && on_failure
  exit 1
}

# Milliseconds since the epoch.
now_ms() {
  local t=${EPOCHREALTIME/[.,]/}
  echo $((10#$t / 1000))
}

# Runs CHECK [ARG..] every 0.1 s until it succeeds, at most SECONDS (whole seconds, by the
# clock, however slow each CHECK is). A CHECK that exits with 2 ends the wait at once (what it
# waits for can no longer come). On success with VQ_E2E_WAIT_LOG set, appends how long it took
# to that file; on time-out says what was waited for and how long, and returns 1.
wait_until() {
  local seconds=$1 what=$2 start deadline status
  shift 2
  start=$(now_ms)
  deadline=$((start + seconds * 1000))
  while :; do
    "$@"
    status=$?
    if [ "$status" = 0 ]; then
      [ -n "${VQ_E2E_WAIT_LOG:-}" ] &&
        echo "$(($(now_ms) - start)) ms $E2E_NAME: $what" >>"$VQ_E2E_WAIT_LOG"
      return 0
    fi
    if [ "$status" = 2 ]; then
      echo "gave up waiting for $what after $((($(now_ms) - start) / 1000)) s: the game has ended" >&2
      return 1
    fi
    [ "$(now_ms)" -ge "$deadline" ] && break
    sleep 0.1
  done
  echo "timed out: waited $seconds s for $what" >&2
  return 1
}

# What a failed script leaves for a reader of the CI log: the screen at the failure and the
# last screenshots as PNG, the game's output, the logs of the X server and the window manager,
# the window list and the files of the game's folder. Passing runs keep nothing.
keep_evidence() {
  local dir="${VQ_E2E_KEEP:-${TMPDIR:-/tmp}}/vq-e2e-failures/$E2E_NAME-$$" shot
  mkdir -p "$dir" || return 0
  if [ -n "$X_PID" ] && [ -n "${DISPLAY:-}" ]; then
    {
      echo "visible windows (id, name, geometry):"
      for w in $(xdotool search --onlyvisible --name '.*' 2>/dev/null); do
        echo "  $w '$(xdotool getwindowname "$w" 2>/dev/null)' $(xdotool getwindowgeometry "$w" 2>/dev/null | tr '\n' ' ')"
      done
      echo
      xwininfo -root -tree 2>&1
    } >"$dir/windows.txt"
    xwd -root -silent >"$E2E_TMP/at-failure.xwd" 2>/dev/null &&
      python3 "$SCREEN_PY" png "$E2E_TMP/at-failure.xwd" "$dir/screen-at-failure.png"
  fi
  # The screenshots the script compared, the last twelve of them (they are large).
  for shot in $(cd "$E2E_TMP" && ls shot-*.xwd 2>/dev/null | sort -t- -k2 -n | tail -n 12); do
    python3 "$SCREEN_PY" png "$E2E_TMP/$shot" "$dir/${shot%.xwd}.png" 2>/dev/null
  done
  [ -f "$E2E_TMP/game.log" ] && cp "$E2E_TMP/game.log" "$dir/game-output.txt"
  for f in "$E2E_TMP"/*.log "$E2E_TMP"/steps.txt "$E2E_TMP"/failure.txt; do
    [ -f "$f" ] && [ "$f" != "$E2E_TMP/game.log" ] && cp "$f" "$dir/"
  done
  [ -d "$GAME_DIR" ] && ls -la "$GAME_DIR" >"$dir/game-folder.txt" 2>&1
  echo "evidence of the failure (screenshots, the game's output, the window list): $dir" >&2
}

# Ends a process we started and waits for it, at most 5 seconds before it is killed.
stop_pid() {
  local pid=$1
  [ -n "$pid" ] || return 0
  kill "$pid" 2>/dev/null || return 0
  wait_until 5 "process $pid to end" process_ended "$pid" 2>/dev/null
  kill -9 "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  return 0
}

process_ended() {
  ! kill -0 "$1" 2>/dev/null
}

x_cleanup() {
  local status=$?
  [ "$status" = 0 ] || keep_evidence
  stop_pid "$GAME_PID"
  GAME_PID=""
  stop_pid "$WM_PID"
  WM_PID=""
  stop_pid "$X_PID"
  X_PID=""
  rm -rf "$E2E_TMP"
  return "$status"
}
trap x_cleanup EXIT

display_number_written() {
  [ -s "$E2E_TMP/display" ] && return 0
  kill -0 "$X_PID" 2>/dev/null || fail "Xvfb did not start: $(cat "$E2E_TMP/xvfb.log")"
  return 1
}

# openbox names its check window on the root once it manages the screen.
window_manager_ready() {
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && return 0
  kill -0 "$WM_PID" 2>/dev/null || fail "openbox did not start: $(cat "$E2E_TMP/openbox.log")"
  return 1
}

x_start() {
  command -v Xvfb >/dev/null || fail "Xvfb is not installed"
  : >"$E2E_TMP/display"
  # -noreset: the server must not reset when its last client leaves (between two runs of the
  # game), since a program connecting during the reset is refused.
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$E2E_TMP/display" >"$E2E_TMP/xvfb.log" 2>&1 &
  X_PID=$!
  wait_until 30 "Xvfb to give its display number" display_number_written || fail "Xvfb gave no display number"
  export DISPLAY=":$(head -n1 "$E2E_TMP/display")"
  if [ "${1:-}" = "--wm" ]; then
    openbox >"$E2E_TMP/openbox.log" 2>&1 &
    WM_PID=$!
    wait_until 30 "openbox to take the screen" window_manager_ready || fail "openbox did not take the screen"
  fi
}

game_start() {
  local binary
  binary=$(readlink -f "$1")
  shift
  [ -x "$binary" ] || fail "no game binary at $binary"
  (cd "$GAME_DIR" && exec "$binary" "$@") >"$E2E_TMP/game.log" 2>&1 &
  GAME_PID=$!
}

game_running() {
  [ -n "$GAME_PID" ] && kill -0 "$GAME_PID" 2>/dev/null
}

# A check for wait_until: exit 2 (give up) once the game has ended.
game_ended_meanwhile() {
  game_running && return 1
  echo "the game has ended: $(tail -n 20 "$E2E_TMP/game.log")" >&2
  return 0
}

found_game_window() {
  FOUND=$(xdotool search --onlyvisible --name "^${GAME_TITLE}\$" 2>/dev/null | head -n1)
  [ -n "$FOUND" ] && return 0
  game_ended_meanwhile && return 2
  return 1
}

game_window() {
  wait_until "${1:-30}" "a window titled $GAME_TITLE" found_game_window || fail "the game window did not appear"
  echo "$FOUND"
}

# The client area of a window: sets WX, WY, WW, WH.
window_geometry() {
  local info
  info=$(xwininfo -id "$1" 2>/dev/null) || return 1
  WX=$(awk '/Absolute upper-left X:/ {print $4}' <<<"$info")
  WY=$(awk '/Absolute upper-left Y:/ {print $4}' <<<"$info")
  WW=$(awk '/Width:/ {print $2}' <<<"$info")
  WH=$(awk '/Height:/ {print $2}' <<<"$info")
}

# The visible windows of the game's dialogs (its GTK windows carry the class of its dialog
# layer), one id a line.
visible_dialogs() {
  xdotool search --onlyvisible --class "^${DIALOG_CLASS}\$" 2>/dev/null
}

# A visible dialog, message box or menu of the game other than the windows named (its main
# window, say); sets FOUND.
found_other_dialog() {
  local id
  for id in $(visible_dialogs); do
    [[ " $* " == *" $id "* ]] && continue
    window_geometry "$id" || continue
    [ "${WW:-0}" -gt 10 ] && [ "${WH:-0}" -gt 10 ] && { FOUND=$id; return 0; }
  done
  game_ended_meanwhile && return 2
  return 1
}

# Prints the id of a visible window of the game other than its main window and the windows
# named after SECONDS (a dialog, a message box, the command menu), waiting up to SECONDS.
dialog_window() {
  local seconds=${1:-20}
  shift
  wait_until "$seconds" "a dialog of the game" found_other_dialog "$(game_window 1)" "$@" || return 1
  echo "$FOUND"
}

window_closed() {
  ! xwininfo -id "$1" 2>/dev/null | grep -q "IsViewable"
}

# Waits until window ID is no longer on screen.
wait_window_closed() {
  wait_until "${2:-20}" "window $1 to close" window_closed "$1" || fail "window $1 stayed open"
}

file_written() {
  [ -s "$1" ]
}

# Waits until the file exists and is not empty (the game writes a whole file under another
# name and renames it).
wait_file() {
  wait_until "${2:-30}" "the file $1" file_written "$1"
}

# Waits until the game has ended by itself; sets GAME_EXIT to its exit code.
wait_game_exit() {
  wait_until "${1:-30}" "the game to end" process_ended "$GAME_PID" || return 1
  GAME_EXIT=0
  wait "$GAME_PID" || GAME_EXIT=$?
  GAME_PID=""
  return 0
}

# Waits up to SECONDS for the game to end by itself and fails unless its exit code is 0.
expect_game_exit_zero() {
  wait_game_exit "${1:-30}" || fail "the game still runs"
  [ "$GAME_EXIT" = 0 ] || fail "the game ended with exit code $GAME_EXIT: $(cat "$E2E_TMP/game.log")"
}
