#!/usr/bin/env bash
# The run folder is the player's: the tests must leave every file of it as it was.
#   run-folder-check.sh record FOLDER LIST   lists every entry (path, kind, size,
#                                            SHA-256 of a file, target of a link)
#   run-folder-check.sh compare FOLDER LIST  lists again and fails, naming each entry
#                                            that a test added, removed or changed
set -euo pipefail
what=$1 folder=$2 list=$3

listing() {
  cd "$folder"
  find . -mindepth 1 \( -type l -printf '%p link -> %l\n' \) -o \( -type d -printf '%p folder\n' \) -o \
    \( -type f -printf '%p file %s ' -exec sh -c 'sha256sum < "$1" | cut -d" " -f1' sh {} \; \) | LC_ALL=C sort
}

case "$what" in
  record)
    [ -d "$folder" ] || { echo "no run folder at $folder" >&2; exit 1; }
    listing >"$list.new"
    mv "$list.new" "$list"
    echo "run folder $folder: $(wc -l <"$list") entries listed"
    ;;
  compare)
    [ -f "$list" ] || { echo "no listing $list: the recording test did not run" >&2; exit 1; }
    if ! changes=$(diff <(cat "$list") <(listing)); then
      echo "FAIL: tests changed the player's run folder $folder (< before, > after):"
      echo "$changes"
      exit 1
    fi
    echo "run folder $folder: unchanged ($(wc -l <"$list") entries)"
    ;;
  *)
    echo "usage: run-folder-check.sh record|compare FOLDER LIST" >&2
    exit 2
    ;;
esac
