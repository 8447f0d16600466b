#!/usr/bin/env bash
# Checks that every project include follows the layer table of ARCHITECTURE.md, which is read
# here: each row names folders (first column) and, in backticks, the other folders whose headers
# they may include (second column; `*` allows any). The longest folder that starts a file's path
# is its row; a file in no row may include anything.
#   check_layers.sh SOURCE_DIR           prints every include that breaks a rule; fails on one
#   check_layers.sh --rules SOURCE_DIR   prints the rules read from the table, one a line
set -euo pipefail
print_rules=false
if [[ "${1:-}" == "--rules" ]]; then
  print_rules=true
  shift
fi
root=${1:?usage: check_layers.sh [--rules] SOURCE_DIR}
cd "$root"
table=ARCHITECTURE.md
[[ -f $table ]] || { echo "check_layers: $root/$table not found" >&2; exit 2; }

# The backticked words of a table cell, one a line.
backticked() { grep -oE '`[^`]+`' <<<"$1" | tr -d '`' || true; }

declare -A allowed_by_folder=()
in_table=false
rows=0
while IFS= read -r line; do
  if [[ $line =~ ^\|\ *folder\ *\|\ *may\ include\ *\| ]]; then
    in_table=true
    continue
  fi
  $in_table || continue
  [[ $line == \|* ]] || break
  [[ $line =~ ^\|[-\ \|]+$ ]] && continue
  IFS='|' read -r _ folders_cell uses_cell _ <<<"$line"
  folders=$(backticked "$folders_cell")
  [[ -n $folders ]] || { echo "check_layers: a row of $table names no folder: $line" >&2; exit 2; }
  uses=$(backticked "$uses_cell" | tr '\n' ' ')
  for folder in $folders; do
    [[ -z ${allowed_by_folder[$folder]+set} ]] || { echo "check_layers: $folder has two rows in $table" >&2; exit 2; }
    allowed_by_folder[$folder]=$uses
  done
  rows=$((rows + 1))
done <"$table"
((rows > 0)) || { echo "check_layers: no layer table (| folder | may include | library |) in $table" >&2; exit 2; }

if $print_rules; then
  for folder in $(printf '%s\n' "${!allowed_by_folder[@]}" | sort); do
    echo "$folder: ${allowed_by_folder[$folder]}"
  done
  exit 0
fi

# The row of a file: the longest listed folder that starts its path (empty when none does).
row_of() {
  local file=$1 folder best=""
  for folder in "${!allowed_by_folder[@]}"; do
    [[ $file == "$folder/"* && ${#folder} -gt ${#best} ]] && best=$folder
  done
  echo "$best"
}

allowed() {  # folder include -> status 0 when the row allows the include
  local folder=$1 include=$2 use
  [[ $include == "$folder/"* ]] && return 0
  for use in ${allowed_by_folder[$folder]}; do
    [[ $use == "*" || $include == "$use/"* ]] && return 0
  done
  return 1
}

top_folders=$(printf '%s\n' "${!allowed_by_folder[@]}" | cut -d/ -f1 | sort -u)
declare -A row_cache=()
faults=0
while IFS= read -r line; do
  file=${line%%:*}
  [[ ${line#*:} =~ \#include\ \"([^\"]+)\" ]] || continue
  include=${BASH_REMATCH[1]}
  [[ $include == */* ]] || continue  # a header beside the file
  # Generated headers outside the source folders (crateline/Version.h) belong to no layer.
  [[ -d ${include%%/*} ]] || continue
  dir=${file%/*}
  [[ -n ${row_cache[$dir]+set} ]] || row_cache[$dir]=$(row_of "$file")
  folder=${row_cache[$dir]}
  [[ -n $folder ]] || continue
  if ! allowed "$folder" "$include"; then
    echo "$file includes $include (row \`$folder\` of $table)"
    faults=$((faults + 1))
  fi
done < <(grep -rHE '^#include "' --include='*.cpp' --include='*.h' --include='*.hpp' $top_folders 2>/dev/null || true)

if ((faults > 0)); then
  echo "$faults includes cross the layers of $table"
  exit 1
fi
echo "every include follows the layers of $table ($rows rows)"
