#!/usr/bin/env bash
# Installs what building, running and testing need, and nothing that is there already.
set -euo pipefail
packages=(build-essential cmake pkg-config libgtest-dev libsdl2-dev libpng-dev libsqlite3-dev python3-dendropy
          xvfb xauth xdotool imagemagick x11-utils wmctrl openbox python3
          desktop-file-utils lintian parallel gnuplot-nox python3-scipy rsync openssh-client openssh-server)
# CI also gets a Slurm cluster's daemons, which the sweep's test starts itself
# (not on a workstation: the packages would start them as services).
if [ "${1:-}" = "--ci" ]; then packages+=(clang libclang-rt-14-dev munge slurmctld slurmd slurm-client); fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
sudo_cmd=""
[ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
$sudo_cmd apt-get update
DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y --no-install-recommends "${missing[@]}"
