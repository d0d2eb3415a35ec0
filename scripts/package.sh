#!/usr/bin/env bash
# Builds the Debian package into build/ from the build that scripts/setup.sh makes, checks
# its layout with dpkg-deb and runs lintian on it; fails when lintian finds an error.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh

for tool in cpack dpkg-deb dpkg-shlibdeps lintian; do
    command -v "$tool" >/dev/null || { echo "package.sh: $tool is missing; scripts/setup.sh installs it" >&2; exit 1; }
done

rm -f build/tormix_*.deb
(cd build && cpack -G DEB -B "$PWD" >cpack.log) || { cat build/cpack.log; exit 1; }
deb=$(ls build/tormix_*.deb)
echo "Built $deb"

# The layout the program's directory rule expects, and nothing of the build tree.
contents=$(dpkg-deb --contents "$deb")
echo "$contents"
for path in ./usr/bin/tormix-cli ./usr/lib/tormix/tormixio.so ./usr/share/man/man1/tormix-cli.1.gz \
            ./usr/share/bash-completion/completions/tormix-cli ./usr/share/doc/tormix/copyright; do
    grep -q " $path\$" <<<"$contents" || { echo "package.sh: $path is not in the package" >&2; exit 1; }
done
if grep -q " ./usr/bin/tormixio.so\$" <<<"$contents"; then
    echo "package.sh: the driver module lies in /usr/bin" >&2
    exit 1
fi
dpkg-deb --field "$deb" Package Version Architecture Depends Recommends Section

# Errors fail the package; warnings and notes are shown.
lintian --display-level '>=warning' "$deb" | tee build/lintian.log
if grep -q '^E: ' build/lintian.log; then
    echo "package.sh: lintian reports errors" >&2
    exit 1
fi
echo "package.sh: $deb is ready"
