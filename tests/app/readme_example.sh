#!/bin/sh
# Runs the simulator example of the README exactly as printed: the indented lines after
# "Example:", from a folder whose build/ is this build. Fails unless the example runs
# without an error and wins the level's cube for red.
set -eu
readme="$1" build="$2"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
ln -s "$build" "$work/build"
awk '/^Example:/ {on = 1; next} on && /^    / {sub(/^    /, ""); print; seen = 1; next} on && seen && !/^    / {exit}' \
  "$readme" > "$work/example.sh"
test -s "$work/example.sh" || { echo "no example found in $readme" >&2; exit 1; }
cd "$work"
sh example.sh > out.txt
cat out.txt
# `! cmd` would not stop the script under set -e: each failure exits on its own.
if grep -q '"error"' out.txt; then
  echo "the README example printed an error" >&2
  exit 1
fi
if ! tail -n 1 out.txt | grep -q '"tag":"Rouge"'; then
  echo "the README example did not end with the cube taken for red" >&2
  exit 1
fi
