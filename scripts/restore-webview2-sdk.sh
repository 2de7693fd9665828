#!/usr/bin/env bash
# Restores the pinned WebView2 SDK (NuGet package Microsoft.Web.WebView2) into build/sdk with
# the machine's own NuGet client (dotnet) and the package source it is configured with, then
# checks the package against the SHA-512 kept in cmake/webview2-sdk.txt. Nothing of the package
# is committed; the build takes WebView2.h and the x64 WebView2Loader.dll from build/sdk.
set -euo pipefail
cd "$(dirname "$0")/.."

version=$(sed -n 's/^version=//p' cmake/webview2-sdk.txt)
sha512=$(sed -n 's/^sha512=//p' cmake/webview2-sdk.txt)
packages="$PWD/build/sdk/nuget"
package_dir="$packages/microsoft.web.webview2/$version"
nupkg="$package_dir/microsoft.web.webview2.$version.nupkg"

verify() { [ -f "$nupkg" ] && [ "$(sha512sum "$nupkg" | cut -d' ' -f1)" = "$sha512" ]; }
verify && exit 0

if ! command -v dotnet >/dev/null 2>&1; then
  echo "The WebView2 SDK (NuGet package Microsoft.Web.WebView2 $version) is needed to build" >&2
  echo "quenloft.exe, and it is restored with the .NET SDK's NuGet client: install the .NET SDK" >&2
  echo "so that 'dotnet' is on PATH, or restore the package yourself into $packages." >&2
  exit 1
fi

# A project of nothing but the one package reference, so that 'dotnet restore' fetches it;
# it lives in the build tree and is thrown away.
restore="$PWD/build/sdk/restore"
mkdir -p "$restore"
cat >"$restore/webview2-sdk.csproj" <<PROJ
<Project Sdk="Microsoft.NET.Sdk">
  <PropertyGroup><TargetFramework>netstandard2.0</TargetFramework></PropertyGroup>
  <ItemGroup><PackageReference Include="Microsoft.Web.WebView2" Version="$version" /></ItemGroup>
</Project>
PROJ
echo "Restoring Microsoft.Web.WebView2 $version"
DOTNET_CLI_TELEMETRY_OPTOUT=1 DOTNET_NOLOGO=1 \
  dotnet restore "$restore/webview2-sdk.csproj" --packages "$packages" >"$restore/restore.log" 2>&1 || {
  cat "$restore/restore.log" >&2
  echo "dotnet restore of Microsoft.Web.WebView2 $version failed" >&2
  exit 1
}
if ! verify; then
  echo "Microsoft.Web.WebView2 $version: the package's SHA-512 is not the one in cmake/webview2-sdk.txt" >&2
  rm -rf "$package_dir"
  exit 1
fi
