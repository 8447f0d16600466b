#!/usr/bin/env bash
# Checks that every project include follows the layers of ARCHITECTURE.md: each source folder
# names the folders whose headers it may include. Prints every include that breaks a rule and
# fails when there is one.
set -euo pipefail
root=${1:?usage: check_layers.sh SOURCE_DIR}
cd "$root"

# The folders a source folder may include from, besides itself; the first rule whose folder
# starts the file's path wins. The engine layer's front ends (platform/sdl, platform/headless)
# are for the program and the tests only: no game folder names them.
rules=(
  "puzzle/core:"
  "puzzle/assist:puzzle/core"
  "platform/sdl:platform/engine platform/log platform/dynamic"
  "platform/headless:platform/engine platform/log"
  "platform:platform"
  "tools/levels:puzzle/core"
  "puzzle:puzzle/core screens account player platform"
  "screens:puzzle account player platform"
  "account:puzzle screens player platform"
  "player:puzzle screens account platform"
  "app:puzzle screens account player assets platform"
  "server:platform/log platform/json platform/dynamic"
  "assets:"
)
frontends="platform/sdl/ platform/headless/"
game_folders="puzzle/ screens/ account/ player/"

allowed() {  # file include -> status 0 when the include is allowed
  local file=$1 include=$2 rule folder uses use
  for folder in $game_folders; do
    if [[ $file == "$folder"* ]]; then
      for use in $frontends; do [[ $include == "$use"* ]] && return 1; done
    fi
  done
  for rule in "${rules[@]}"; do
    folder=${rule%%:*}
    uses=${rule#*:}
    [[ $file == "$folder/"* ]] || continue
    [[ $include == "$folder/"* ]] && return 0
    for use in $uses; do [[ $include == "$use/"* ]] && return 0; done
    return 1
  done
  return 0  # tests, bench, tools other than the level tool: anything
}

faults=0
while IFS= read -r line; do
  file=${line%%:*}
  [[ ${line#*:} =~ \#include\ \"([^\"]+)\" ]] || continue
  include=${BASH_REMATCH[1]}
  [[ $include == */* ]] || continue  # a header beside the file
  # Generated headers outside the source folders (crateline/Version.h) belong to no layer.
  case ${include%%/*} in
    platform | puzzle | screens | account | player | app | server | assets | tools | tests | bench | packaging) ;;
    *) continue ;;
  esac
  if ! allowed "$file" "$include"; then
    echo "$file includes $include"
    faults=$((faults + 1))
  fi
done < <(grep -rHE '^#include "' --include='*.cpp' --include='*.h' platform puzzle screens account player app server assets tools)

if ((faults > 0)); then
  echo "$faults includes cross the layers (see ARCHITECTURE.md)"
  exit 1
fi
echo "every include follows the layers"
