#!/usr/bin/env bash
# The layers of the game, from the top: shell/ -> dialogs/, render/, ai/, net/ -> rules/ -> state/ ->
# the toolkit's interface. A file may include headers of its own folder and of the layers below
# it, never of a layer above it or of a neighbour on its own layer. On top of that:
# - state/, rules/ and ai/ build without any GUI: no GL, GLU, GLUT, GTK, GDK or X11 header, and
#   no toolkit/ header either (a rule reports what happened; the layers above show it);
# - net/ builds without any GUI either (GLib and GIO are allowed there);
# - only shell/ and toolkit/ itself include the GTK host (toolkit/gtk_host.h);
# - only state/ and rules/ write the game tables (check_table_writes.sh beside this file).
# Usage: check_layers.sh [source root]
set -u
root=${1:-.}
failed=0

# The rank of a folder: a file may include only folders of a lower rank, or its own.
rank() {
  case $1 in
    toolkit) echo 0 ;;
    state) echo 1 ;;
    rules) echo 2 ;;
    dialogs | render | ai | net) echo 3 ;;
    shell) echo 4 ;;
    *) echo -1 ;;
  esac
}

# Prints one grep hit (path:line:text) with what is wrong with it.
report() {
  if [ "$failed" -eq 0 ]; then echo "Includes that break the order of the layers:"; fi
  failed=1
  local hit=${1#"$root/"}
  local path=${hit%%:*} rest=${hit#*:}
  echo "  $path:${rest%%:*}: $2: ${rest#*:}"
}

for folder in toolkit state rules dialogs render ai net shell; do
  [ -d "$root/$folder" ] || continue
  own=$(rank "$folder")
  while IFS= read -r hit; do
    [ -n "$hit" ] || continue
    # hit: path:line:#include "target/file.h"
    target=$(sed -E 's/^[^:]*:[0-9]+:\s*#\s*include\s*"([a-z_]+)\/.*/\1/' <<<"$hit")
    [ "$target" = "$folder" ] && continue
    theirs=$(rank "$target")
    [ "$theirs" -lt 0 ] && continue  # not a folder of the game (a system header)
    if [ "$theirs" -ge "$own" ]; then
      report "$hit" "$folder/ includes $target/"
    fi
  done < <(grep -rnE '^\s*#\s*include\s*"[a-z_]+/' "$root/$folder" --include='*.cpp' \
    --include='*.h' 2>/dev/null)
done

while IFS= read -r hit; do
  [ -n "$hit" ] && report "$hit" "the core library includes a GUI or toolkit header"
done < <(grep -rnE '^\s*#\s*include\s*[<"](GL/|GLES|gtk/|gdk/|glib|X11/|EGL/|toolkit/)' \
  "$root/state" "$root/rules" "$root/ai" --include='*.cpp' --include='*.h' 2>/dev/null)

# net/ may use GLib and GIO, but no other GUI or toolkit header.
while IFS= read -r hit; do
  [ -n "$hit" ] && report "$hit" "the network layer includes a GUI or toolkit header"
done < <(grep -rnE '^\s*#\s*include\s*[<"](GL/|GLES|gtk/|gdk/|X11/|EGL/|toolkit/)' "$root/net" \
  --include='*.cpp' --include='*.h' 2>/dev/null)

while IFS= read -r hit; do
  [ -n "$hit" ] && report "$hit" "only shell/ includes the GTK host"
done < <(grep -rnE '^\s*#\s*include\s*"toolkit/gtk_host\.h"' "$root/state" "$root/rules" \
  "$root/ai" "$root/net" "$root/dialogs" "$root/render" --include='*.cpp' --include='*.h' 2>/dev/null)

bash "$(dirname "$0")/check_table_writes.sh" "$root" || failed=1

if [ "$failed" -ne 0 ]; then exit 1; fi
echo "every include points down the layers; the core library includes no GUI or toolkit header"
