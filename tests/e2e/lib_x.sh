#!/usr/bin/env bash
# Shared helpers of the end-to-end tests: a private X server (optionally with openbox), the
# game started in a fresh working directory with a private home, and its window.
# Source this file; call x_cleanup (or let the EXIT trap do it) to stop what was started.
#
#   x_start [--wm]             starts Xvfb on a free display, sets DISPLAY
#   game_start BINARY [ARG..]  starts the game in GAME_DIR, sets GAME_PID
#   game_window [SECONDS]      prints the id of the game window once it is mapped
#   game_running               true while the game process lives
#   dialog_window [SECONDS]    prints the id of a dialog, message box or menu of the game
#   window_geometry ID         prints "x y width height"
#   wait_window_closed ID      waits until the window has gone
#   expect_game_exit_zero [S]  waits for the game to end and checks its exit code is 0
#   fail MESSAGE               prints the message and exits 1 (cleaning up)

E2E_TMP=$(mktemp -d)
X_PID=""
WM_PID=""
GAME_PID=""
GAME_DIR="$E2E_TMP/work"
GAME_TITLE="Vorquendalithsar"

export HOME="$E2E_TMP/home" XDG_CONFIG_HOME="$E2E_TMP/config" XDG_CACHE_HOME="$E2E_TMP/cache" \
  XDG_DATA_HOME="$E2E_TMP/data" XDG_STATE_HOME="$E2E_TMP/state" XDG_RUNTIME_DIR="$E2E_TMP/run"
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_DATA_HOME" "$XDG_STATE_HOME" \
  "$XDG_RUNTIME_DIR" "$GAME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
export GSETTINGS_BACKEND=memory MESA_SHADER_CACHE_DISABLE=true NO_AT_BRIDGE=1

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Ends a process we started and waits for it, at most 5 seconds before it is killed.
stop_pid() {
  local pid=$1
  [ -n "$pid" ] || return 0
  kill "$pid" 2>/dev/null || return 0
  for _ in $(seq 50); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -9 "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  return 0
}

x_cleanup() {
  stop_pid "$GAME_PID"
  GAME_PID=""
  stop_pid "$WM_PID"
  WM_PID=""
  stop_pid "$X_PID"
  X_PID=""
  rm -rf "$E2E_TMP"
}
trap x_cleanup EXIT

x_start() {
  command -v Xvfb >/dev/null || fail "Xvfb is not installed"
  local numberFile="$E2E_TMP/display"
  : >"$numberFile"
  # -noreset: the server must not reset when its last client leaves (between two runs of the
  # game), since a program connecting during the reset is refused.
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$numberFile" >"$E2E_TMP/xvfb.log" 2>&1 &
  X_PID=$!
  for _ in $(seq 100); do
    [ -s "$numberFile" ] && break
    kill -0 "$X_PID" 2>/dev/null || fail "Xvfb did not start: $(cat "$E2E_TMP/xvfb.log")"
    sleep 0.1
  done
  [ -s "$numberFile" ] || fail "Xvfb gave no display number"
  export DISPLAY=":$(head -n1 "$numberFile")"
  if [ "${1:-}" = "--wm" ]; then
    openbox >"$E2E_TMP/openbox.log" 2>&1 &
    WM_PID=$!
    # openbox names its check window on the root once it manages the screen.
    for _ in $(seq 200); do
      xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && return 0
      kill -0 "$WM_PID" 2>/dev/null || fail "openbox did not start: $(cat "$E2E_TMP/openbox.log")"
      sleep 0.1
    done
    fail "openbox did not take the screen within 20 s"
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

game_window() {
  local seconds=${1:-20} id
  for _ in $(seq $((seconds * 10))); do
    id=$(xdotool search --onlyvisible --name "^${GAME_TITLE}\$" 2>/dev/null | head -n1)
    [ -n "$id" ] && { echo "$id"; return 0; }
    game_running || fail "the game ended before its window appeared: $(cat "$E2E_TMP/game.log")"
    sleep 0.1
  done
  fail "no window titled $GAME_TITLE after $seconds s"
}

# Prints "x y width height" of a window (absolute position).
window_geometry() {
  xwininfo -id "$1" | awk '/Absolute upper-left X:/ {x=$4} /Absolute upper-left Y:/ {y=$4}
    /Width:/ {w=$2} /Height:/ {h=$2} END {print x, y, w, h}'
}

# Prints the id of a visible window of the game other than its main window (a dialog, a
# message box, the command menu), waiting up to SECONDS; nothing when none appears.
dialog_window() {
  local seconds=${1:-10} main id
  main=$(game_window 1) || return 1
  for _ in $(seq $((seconds * 10))); do
    # The game's GTK windows carry the class of its dialog layer.
    for id in $(xdotool search --onlyvisible --class "^vorquendalithsar-dialogs\$" 2>/dev/null); do
      [ "$id" = "$main" ] && continue
      read -r _ _ w h <<<"$(window_geometry "$id")"
      [ "${w:-0}" -gt 10 ] && [ "${h:-0}" -gt 10 ] && { echo "$id"; return 0; }
    done
    sleep 0.1
  done
  return 1
}

# Waits until window ID is no longer on screen; fails after 5 seconds.
wait_window_closed() {
  for _ in $(seq 50); do
    xwininfo -id "$1" 2>/dev/null | grep -q "IsViewable" || return 0
    sleep 0.1
  done
  fail "window $1 stayed open"
}

# Waits up to SECONDS for the game to end by itself and fails unless its exit code is 0.
expect_game_exit_zero() {
  local seconds=${1:-10} code
  for _ in $(seq $((seconds * 10))); do
    game_running || break
    sleep 0.1
  done
  game_running && fail "the game still runs"
  wait "$GAME_PID"
  code=$?
  GAME_PID=""
  [ "$code" = 0 ] || fail "the game ended with exit code $code: $(cat "$E2E_TMP/game.log")"
}
