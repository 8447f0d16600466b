#!/usr/bin/env bash
# Installs the build into a scratch folder, as a package would, and checks what a desktop and
# a player get: both programs stripped, answering --version, free of this machine's build
# paths; the server's hardened systemd unit and its user; the game starting from the installed tree alone (moved elsewhere, too); sounds in
# Ogg Vorbis; a desktop entry, icons, AppStream metainfo and man pages that validate; and an
# installed size of at most 5 MB.
#   staged_install.sh BUILD_DIR SOURCE_DIR PREFIX BINDIR DATADIR VERSION
set -euo pipefail
build=$1 source=$2 prefix=$3 bindir=$4 datadir=$5 version=$6
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

DESTDIR="$stage/root" cmake --install "$build" >/dev/null
root="$stage/root$prefix"
game="$root/$bindir/crateline"
server="$root/$bindir/crateline-server"

for program in "$game" "$server"; do
  [[ -x "$program" ]] || { fail "$program is not installed"; continue; }
  file -b "$program" | grep -q ', stripped' || fail "$(basename "$program") is not stripped"
  for path in "$build" "$source"; do
    if grep -qF "$path" "$program"; then fail "$(basename "$program") holds the build path $path"; fi
  done
  [[ "$("$program" --version)" == "$(basename "$program") $version" ]] || fail "$(basename "$program") --version"
done
[[ -f "$root/share/doc/crateline/README.server.md" ]] || fail "the server's README is not installed"

# The server's system service: the unit names the installed program, runs it as its own
# user with its data folder writable and the rest of the system read-only, and passes
# systemd's own checks (run on a copy that names the staged program).
unit="$root/lib/systemd/system/crateline-server.service"
if [[ -f "$unit" ]]; then
  exec_start=$(sed -n 's/^ExecStart=\([^ ]*\).*/\1/p' "$unit")
  [[ "$exec_start" == "$prefix/$bindir/crateline-server" ]] || fail "the unit runs '$exec_start'"
  for line in User=crateline StateDirectory=crateline ReadWritePaths=/var/lib/crateline NoNewPrivileges=yes \
      ProtectSystem=strict PrivateTmp=yes ProtectHome=yes CapabilityBoundingSet= KillSignal=SIGTERM; do
    grep -qx "$line" "$unit" || fail "the unit lacks $line"
  done
  grep -q '^u crateline ' "$root/lib/sysusers.d/crateline-server.conf" || fail "no system user for the server"
  if command -v systemd-analyze >/dev/null; then
    sed "s|^ExecStart=[^ ]*|ExecStart=$server|" "$unit" > "$stage/crateline-server.service"
    systemd-analyze verify --man=no "$stage/crateline-server.service" || fail "the unit does not verify"
    exposure=$(systemd-analyze security --offline=true "$stage/crateline-server.service" 2>/dev/null |
      sed -n 's/.*Overall exposure level for crateline-server.service: \([0-9.]*\).*/\1/p')
    echo "the server unit's exposure (systemd-analyze security): $exposure"
    awk -v e="$exposure" 'BEGIN { exit !(e != "" && e <= 2.0) }' || fail "the unit's exposure is $exposure (over 2.0)"
  fi
else
  fail "the server's systemd unit is not installed"
fi

# The game runs from the installed tree, and from the same tree moved elsewhere.
mv "$root" "$stage/moved"
root="$stage/moved"
game="$root/$bindir/crateline"
printf 'press p\nstep 8\nexpect-step Menu\nkey escape\nstep 4\n' > "$stage/menu.txt"
if ! SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy HOME="$stage/home" \
    "$game" --script "$stage/menu.txt" --log-level warning > "$stage/run.txt" 2>&1; then
  cat "$stage/run.txt"
  fail "the installed game does not reach its menu"
fi
if grep -q "warning" "$stage/run.txt"; then
  cat "$stage/run.txt"
  fail "the installed game warns (missing assets?)"
fi

data="$root/$datadir/crateline"
for sound in "$data"/sounds/*; do
  [[ "$(head -c 4 "$sound")" == "OggS" ]] || fail "$sound is not Ogg"
done
[[ -f "$data/crateline.png" ]] || fail "no window icon"

desktop="$root/share/applications/io.crateline.Crateline.desktop"
desktop-file-validate "$desktop" || fail "the desktop entry does not validate"
exec_line=$(sed -n 's/^Exec=//p' "$desktop")
[[ "$exec_line" == "$prefix/$bindir/crateline" ]] || fail "the desktop entry runs '$exec_line'"
metainfo="$root/share/metainfo/io.crateline.Crateline.metainfo.xml"
appstreamcli validate --no-net --pedantic "$metainfo" || fail "the AppStream metainfo does not validate (appstreamcli)"
appstream-util validate --nonet "$metainfo" || fail "the AppStream metainfo does not validate (appstream-util)"
for size in 16 24 32 48 64 128 256; do
  icon="$root/share/icons/hicolor/${size}x${size}/apps/crateline.png"
  [[ "$(file -b "$icon")" == "PNG image data, $size x $size,"* ]] || fail "icon $icon"
done
[[ -f "$root/share/icons/hicolor/scalable/apps/crateline.svg" ]] || fail "no scalable icon"
for page in crateline crateline-server; do
  manual="$root/share/man/man6/$page.6"
  [[ -f "$manual" ]] || { fail "no man page $page"; continue; }
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings=w -l "$manual" 2>&1 >/dev/null || true)
  [[ -z "$warnings" ]] || fail "man page $page: $warnings"
done

size_kb=$(du -sk "$root" | cut -f1)
echo "installed size: $size_kb kB"
(( size_kb <= 5 * 1024 )) || fail "installed size $size_kb kB is over 5 MB"
exit $((failures > 0))
