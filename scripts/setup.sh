#!/usr/bin/env bash
# Prepares a Debian 12 machine for building and testing Ondavis:
# installs the packages and fetches the EGM2008 grid into geoids/.
# Quick and silent when everything is already in place.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
sudo_cmd=""
[ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"

packages=(qt6-base-dev libqt6opengl6-dev libgl-dev libgl1-mesa-dri libglx-mesa0
          xvfb xauth fonts-dejavu-core libgtest-dev libbenchmark-dev
          cmake ninja-build g++ make clang libclang-rt-14-dev proj-data
          fonts-quattrocento fonts-liberation libqscintilla2-qt6-dev)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $sudo_cmd apt-get update -qq
  $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

grid_name=Und_min2.5x2.5_egm2008_WGS84_TideFree_reformatted
grid="$root/geoids/$grid_name"
grid_size=150285632
grid_sha256=9e1a4e271acaa31fa1160825e95c4a063fde21f69db62ac8030bca34d27319db

grid_ok() {
  [ -f "$grid" ] && [ "$(stat -c %s "$grid")" -eq "$grid_size" ] || return 1
  # The checksum is verified once; the stamp remembers the file it was taken of.
  local stamp="$grid.sha256ok" sig
  sig="$(stat -c '%s %Y' "$grid")"
  [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$sig" ] && return 0
  echo "$grid_sha256  $grid" | sha256sum --check --status || return 1
  echo "$sig" > "$stamp"
}

if ! grid_ok; then
  echo "Fetching the EGM2008 2.5-minute grid"
  tmp=$(mktemp -d)
  chmod 755 "$tmp"
  trap 'rm -rf "$tmp"' EXIT
  (cd "$tmp" && apt-get download geotranz >/dev/null 2>&1) || {
    $sudo_cmd apt-get update -qq
    (cd "$tmp" && apt-get download geotranz)
  }
  deb=$(ls "$tmp"/geotranz_*.deb)
  (cd "$tmp" && dpkg-deb --fsys-tarfile "$deb" | tar -x "./usr/share/geotranz/data/$grid_name")
  mv "$tmp/usr/share/geotranz/data/$grid_name" "$grid"
  rm -f "$grid.sha256ok"
  grid_ok || { echo "The EGM2008 grid has the wrong size or checksum" >&2; rm -f "$grid"; exit 1; }
fi
