#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only those missing.
set -euo pipefail
PKGS=(cmake ninja-build g++ pkg-config libsqlite3-dev sqlite3 libpq-dev libpg-query-dev libgtest-dev libgmock-dev
      libbenchmark-dev qt6-base-dev libgl-dev fonts-liberation2 poppler-utils python3
      python3-xlrd libreoffice-calc-nogui)
PKGS+=(${TARVEL_EXTRA_PKGS:-})
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "installing: ${missing[*]}"
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
