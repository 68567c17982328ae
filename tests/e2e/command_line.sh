#!/usr/bin/env bash
# --help and --version print their text on stdout and exit 0 without opening a window; an
# unknown argument prints the usage on stderr and exits 2. No display is given, so a program
# that went on to open its window would fail instead; that failure is a message and exit 1.
# Arguments: the game binary, the build folder.
set -u
binary=$1
source_dir="$(dirname "$0")/../.."
version=$(sed -n 's/^project([A-Za-z]* VERSION \([0-9.]*\).*/\1/p' "$source_dir/CMakeLists.txt")
[ -n "$version" ] || { echo "FAIL: no project version in CMakeLists.txt" >&2; exit 1; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Runs the game with the arguments; sets CODE, and the files out/stdout and out/stderr.
run() {
  env -u DISPLAY "$binary" "$@" >"$out/stdout" 2>"$out/stderr" </dev/null
  CODE=$?
}

run --version
[ "$CODE" = 0 ] || fail "--version exited with $CODE"
[ "$(cat "$out/stdout")" = "vorquendalithsar $version" ] || fail "--version printed '$(cat "$out/stdout")'"
[ -s "$out/stderr" ] && fail "--version wrote to stderr: $(cat "$out/stderr")"

run --help
[ "$CODE" = 0 ] || fail "--help exited with $CODE"
grep -q "^Usage: vorquendalithsar " "$out/stdout" || fail "--help printed no usage"
grep -q -- "--desktop" "$out/stdout" || fail "--help does not name --desktop"
[ -s "$out/stderr" ] && fail "--help wrote to stderr: $(cat "$out/stderr")"

for bad in --bogus -h --versio extra; do
  run "$bad"
  [ "$CODE" = 2 ] || fail "'$bad' exited with $CODE, not 2"
  [ -s "$out/stdout" ] && fail "'$bad' wrote to stdout"
  grep -q -- "unknown argument '$bad'" "$out/stderr" || fail "'$bad': $(cat "$out/stderr")"
  grep -q "^Usage: vorquendalithsar " "$out/stderr" || fail "'$bad' printed no usage on stderr"
done

# Options after a bad argument are not taken: the first argument not understood decides.
run --bogus --version
[ "$CODE" = 2 ] || fail "'--bogus --version' exited with $CODE"
# Without a display the game says which one it could not open and ends with exit code 1.
for display in unset :4096; do
  if [ "$display" = unset ]; then run; else DISPLAY=$display "$binary" >"$out/stdout" 2>"$out/stderr" </dev/null; CODE=$?; fi
  [ "$CODE" = 1 ] || fail "no display ($display): exited with $CODE"
  grep -q "cannot open the display '${display#unset}'" "$out/stderr" || fail "no display ($display): $(cat "$out/stderr")"
done
# In German and French (the locale a fresh machine has, with LANGUAGE) the help and the
# messages come from the build tree's catalogues; in the C locale LANGUAGE changes nothing.
# (French keeps a no-break space inside its guillemets and before a colon.)
nbsp=$'\xc2\xa0'
for lang in "de|^Aufruf: vorquendalithsar |unbekanntes Argument »--bogus«" \
  "fr|^Utilisation${nbsp}: vorquendalithsar |argument inconnu «${nbsp}--bogus${nbsp}»"; do
  IFS='|' read -r language usage unknown <<<"$lang"
  LANG=C.UTF-8 LANGUAGE=$language run --help
  grep -q "$usage" "$out/stdout" || fail "--help in $language: $(head -n1 "$out/stdout")"
  LANG=C.UTF-8 LANGUAGE=$language run --bogus
  grep -q "$unknown" "$out/stderr" || fail "a bad argument in $language: $(head -n1 "$out/stderr")"
  LC_ALL=C LANGUAGE=$language run --help
  grep -q "^Usage: vorquendalithsar " "$out/stdout" || fail "the C locale took LANGUAGE=$language"
done
echo "--help, --version, bad arguments and a missing display behave, in English, German and French"
exit 0
