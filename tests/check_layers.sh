#!/usr/bin/env bash
# The game's rules build without any GUI: no file of state/, rules/ or ai/ may include a GL,
# GLU, GLUT, GTK, GDK or X11 header.
set -u
root=${1:-.}
hits=$(grep -rnE '^\s*#\s*include\s*[<"](GL/|GLES|gtk/|gdk/|glib|X11/|EGL/)' \
  "$root/state" "$root/rules" "$root/ai" 2>/dev/null)
if [ -n "$hits" ]; then
  echo "GUI headers included by the core library:"
  echo "$hits"
  exit 1
fi
echo "core library includes no GUI header"
