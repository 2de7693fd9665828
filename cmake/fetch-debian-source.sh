#!/usr/bin/env bash
# fetch-debian-source.sh <work folder> <source package> <version> <destination>
#
# Unpacks the given version of a Debian source package (Debian's patches applied) into
# <destination>, through apt's own source download. apt runs on a configuration of its own
# under <work folder>: the machine's apt configuration and sources are read, never written.
# The deb-src entries repeat the machine's own deb entries (address, suites, components,
# keyring), so the files come from the archive this machine already trusts, and apt checks
# them against its signed index before dpkg-source unpacks them.
set -euo pipefail

if [ $# -ne 4 ]; then
  echo "usage: $0 <work folder> <source package> <version> <destination>" >&2
  exit 2
fi
work=$1 package=$2 version=$3 destination=$4

for tool in apt-get dpkg-source; do
  command -v "$tool" >/dev/null 2>&1 || { echo "$0: $tool not found (Debian: apt, dpkg-dev)" >&2; exit 1; }
done

mkdir -p "$work"
work=$(cd "$work" && pwd)
etc="$work/etc"
rm -rf "$etc"
mkdir -p "$etc/apt.conf.d" "$etc/preferences.d" "$etc/sources.list.d" "$work/state/lists/partial" \
         "$work/cache/archives/partial" "$work/download"
: >"$work/state/status"

# The machine's sources: deb822 first, as Debian 12 writes them, else the one-line list.
if [ -f /etc/apt/sources.list.d/debian.sources ]; then
  awk '
    # A stanza is kept, as deb-src, when its Types name "deb"; it is printed at its end.
    function flush() { if (keep) printf "%s\n", stanza; stanza = ""; keep = 0 }
    /^[ \t]*$/ { flush(); next }
    /^#/ { next }
    /^Types:/ {
      n = split(substr($0, 7), types, /[ \t]+/)
      for (i = 1; i <= n; ++i) if (types[i] == "deb") keep = 1
      stanza = stanza "Types: deb-src\n"
      next
    }
    { stanza = stanza $0 "\n" }
    END { flush() }
  ' /etc/apt/sources.list.d/debian.sources >"$etc/sources.list.d/machine.sources"
elif [ -f /etc/apt/sources.list ]; then
  sed -n 's/^[ \t]*deb[ \t]\+/deb-src /p' /etc/apt/sources.list >"$etc/sources.list"
fi
if ! grep -qs "deb-src" "$etc/sources.list.d/machine.sources" "$etc/sources.list"; then
  echo "$0: no deb entry in /etc/apt/sources.list.d/debian.sources or /etc/apt/sources.list" >&2
  exit 1
fi

# Everything apt writes is under $work; Dir::Etc also moves the parts folder, so none of the
# machine's apt.conf.d applies. Keys are the machine's, for entries without Signed-By.
cat >"$work/apt.conf" <<EOF
Dir::Etc "$etc/";
Dir::Etc::sourcelist "$etc/sources.list";
Dir::Etc::sourceparts "$etc/sources.list.d/";
Dir::Etc::trusted "/etc/apt/trusted.gpg";
Dir::Etc::trustedparts "/etc/apt/trusted.gpg.d/";
Dir::State "$work/state/";
Dir::State::status "$work/state/status";
Dir::Cache "$work/cache/";
Debug::NoLocking "true";
APT::Sandbox::User "root";
Acquire::Languages "none";
EOF
export APT_CONFIG="$work/apt.conf"

apt-get -qq update
(cd "$work/download" && apt-get -qq source --download-only "$package=$version")

upstream=${version#*:}
upstream=${upstream%-*}
dsc=$(ls "$work/download/${package}_${version#*:}.dsc")
rm -rf "$destination.partial"
# Its note that it cannot check the .dsc's own signature is expected: apt has checked the
# file against the signed index already. The log is shown only when unpacking fails.
dpkg-source --no-copy -x "$dsc" "$destination.partial" >"$work/dpkg-source.log" 2>&1 ||
  { cat "$work/dpkg-source.log" >&2; exit 1; }
rm -rf "$destination"
mv "$destination.partial" "$destination"
echo "$package $version" >"$destination/.debian-source"
echo "unpacked $package $version (upstream $upstream) into $destination"
