#!/usr/bin/env bash
# The layer check fails on a tree of known breaches, names each of them and passes
# the allowed includes; on the repository itself it passes.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
check="$here/../../scripts/check-layers"
fail=0

out=$("$check" "$here/breaches")
if [ $? -eq 0 ]; then
  echo "FAIL: the check passed a tree of breaches"; fail=1
fi
for breach in engine/foundation/Upward.h engine/graphics/Upward.cpp engine/graphics/Platform.h \
              engine/app/frame/Game.cpp game/play/Sdl.cpp:2 game/play/Sdl.cpp:4 tools/Posix.cpp demo/Posix.cpp; do
  grep -q "$breach" <<<"$out" || { echo "FAIL: $breach not reported"; fail=1; }
done
if grep -q "Allowed.cpp" <<<"$out"; then
  echo "FAIL: an allowed include was reported"; fail=1
fi
"$check" "$here/../.." || { echo "FAIL: the repository breaks its layers"; fail=1; }
[ $fail -eq 0 ] && echo "check-layers test: passed"
exit $fail
