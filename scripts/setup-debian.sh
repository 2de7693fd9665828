#!/usr/bin/env bash
# Installs what the build and the tests need on a Debian 12 machine, as root. Idempotent:
# packages already present are not fetched again.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  cmake ninja-build g++ pkg-config openssl dpkg-dev
  g++-mingw-w64-x86-64-posix
  wine wine64
  xvfb xauth
  googletest libgtest-dev libgmock-dev nlohmann-json3-dev libbrotli-dev libbenchmark-dev libpng-dev zlib1g-dev
  clang libclang-rt-14-dev clang-format clang-tidy
  chromium
  trayer xdotool wmctrl imagemagick
  hyperfine unzip
)
# Node.js may come from elsewhere than Debian (its npm then comes with it); only a machine
# without it takes Debian's.
command -v npm >/dev/null 2>&1 || packages+=(nodejs npm)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq "${missing[@]}" >/dev/null
fi

# The page tests' npm packages, exactly as the lock file pins them.
if [ ! -d node_modules ] || [ package-lock.json -nt node_modules/.package-lock.json ]; then
  npm ci --silent --no-audit --no-fund
fi

# The WebView2 SDK, from its NuGet package (needs the .NET SDK's dotnet).
scripts/restore-webview2-sdk.sh
