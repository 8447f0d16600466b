#!/usr/bin/env bash
# Breaks each row of the layer table in a small tree of its own and expects the check to name
# the include; the same tree with only allowed includes passes.
set -euo pipefail
check=$(cd "$(dirname "$0")" && pwd)/check_layers.sh
source_dir=${1:?usage: check_layers_test.sh SOURCE_DIR}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

mapfile -t rules < <(bash "$check" --rules "$source_dir")
((${#rules[@]} > 0)) || { echo "FAIL: no rules read"; exit 1; }
folders=()
for rule in "${rules[@]}"; do folders+=("${rule%%:*}"); done

# Is an include of folder $2 allowed in row $1? (the check's own rule, restated for the probe)
allows() {
  local row=$1 target=$2 use
  [[ $target == "$row" || $target == "$row/"* ]] && return 0
  for rule in "${rules[@]}"; do
    [[ ${rule%%:*} == "$row" ]] || continue
    for use in ${rule#*: }; do [[ $use == "*" || $target == "$use" || $target == "$use/"* ]] && return 0; done
  done
  return 1
}

# A tree with the real table and every listed folder.
make_tree() {
  rm -rf "$work/tree"
  mkdir -p "$work/tree"
  cp "$source_dir/ARCHITECTURE.md" "$work/tree/"
  for folder in "${folders[@]}"; do mkdir -p "$work/tree/$folder"; done
}

make_tree
for row in "${folders[@]}"; do
  for target in "${folders[@]}"; do
    allows "$row" "$target" && echo "#include \"$target/allowed.h\"" >>"$work/tree/$row/probe.cpp"
  done
done
bash "$check" "$work/tree" >"$work/out" 2>&1 || fail "allowed includes were refused: $(cat "$work/out")"

broken=0
for row in "${folders[@]}"; do
  forbidden=""
  for target in "${folders[@]}"; do
    allows "$row" "$target" || { forbidden=$target; break; }
  done
  [[ -n $forbidden ]] || continue
  make_tree
  echo "#include \"$forbidden/probe.h\"" >"$work/tree/$row/probe.cpp"
  if bash "$check" "$work/tree" >"$work/out" 2>&1; then
    fail "row $row: including $forbidden passed"
  elif ! grep -q "^$row/probe.cpp includes $forbidden/probe.h" "$work/out"; then
    fail "row $row: the report does not name the include: $(cat "$work/out")"
  fi
  broken=$((broken + 1))
done
((broken > 0)) || fail "no row could be broken"

# A malformed table stops the check with a message, not a pass.
make_tree
sed -i 's/^| `assets` |/| assets |/' "$work/tree/ARCHITECTURE.md"
status=0
bash "$check" "$work/tree" >"$work/out" 2>&1 || status=$?
[[ $status == 2 ]] && grep -q "names no folder" "$work/out" || fail "a row without a folder was not reported (status $status)"

if ((failures > 0)); then
  echo "$failures failures"
  exit 1
fi
echo "every row of the layer table is enforced ($broken rows broken and caught)"
