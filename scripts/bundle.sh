#!/bin/bash
# Builds dist/pellisto-VERSION-x86_64.tar.xz: Pellisto with the current Qt runtime (Qt WebEngine
# included, from scripts/install-qt-runtime.sh) in one folder that a user unpacks anywhere and
# starts, without installing anything of Qt. The program and its engine module find the Qt
# libraries relative to themselves (RUNPATH $ORIGIN/...); Qt finds its plugins, QtWebEngineProcess
# and the engine's resources relative to its libraries. Qt's and the engine's licences and a
# README of the bundle's own go with it. The bundle is checked at the end: unpacked into an
# empty folder and started with a clean environment (--version, then a page loaded under Xvfb).
#
#   scripts/bundle.sh [extra cmake arguments]
set -euo pipefail
cd "$(dirname "$0")/.."
here="$(pwd)"
scripts/install-deps.sh
runtime="${PELLISTO_QT_RUNTIME:-$here/qt-runtime}"
version="$(sed -n 's/^project(Pellisto VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)"
name="pellisto-$version-x86_64"
BUILD_DIR="${BUILD_DIR:-build-bundle}"

# The same compiler settings as scripts/build.sh, so that a compiler cache serves both.
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/opt/pellisto \
    -DPELLISTO_QT_RUNTIME= -DPELLISTO_BUNDLED_QT=qt \
    -DPELLISTO_BUILD_TESTS=OFF -DPELLISTO_BUILD_BENCHMARKS=OFF "$@"
cmake --build "$BUILD_DIR" --parallel "$(nproc)"

stage="$(mktemp -d)"
trap 'rm -rf "$stage"' EXIT
top="$stage/$name"
cmake --install "$BUILD_DIR" --prefix "$top" --strip >/dev/null
ln -s bin/pellisto "$top/pellisto"

# The Qt runtime: the plugins a browser uses, Qt's libraries those and the program link
# (as the dynamic loader finds them in the runtime), QtWebEngineProcess, the engine's
# resources and translations.
qt="$top/qt"
mkdir -p "$qt/lib" "$qt/plugins" "$qt/libexec"
for plugins in platforms platformthemes platforminputcontexts xcbglintegrations wayland-decoration-client \
               wayland-graphics-integration-client wayland-shell-integration imageformats iconengines \
               sqldrivers/libqsqlite.so texttospeech printsupport tls networkinformation; do
    mkdir -p "$qt/plugins/$(dirname "$plugins")"
    cp -a "$runtime/plugins/$plugins" "$qt/plugins/$(dirname "$plugins")/"
done
# Plugins for hardware and services a desktop browser does not use.
rm -f "$qt/plugins/platforms/"{libqeglfs.so,libqlinuxfb.so,libqvkkhrdisplay.so,libqvnc.so,libqminimalegl.so}
rm -f "$qt/plugins/texttospeech/libqtexttospeech_mock.so"
cp -a "$runtime/libexec/QtWebEngineProcess" "$qt/libexec/"
cp -a "$runtime/resources" "$runtime/translations" "$qt/"
# Everything they link from the runtime, to the end of the chain.
find "$top/bin" "$top/lib" "$qt/plugins" "$qt/libexec" -type f \( -name '*.so*' -o -perm -u+x \) -print0 |
    xargs -0 env LD_LIBRARY_PATH="$runtime/lib" ldd 2>/dev/null |
    sed -n "s|.* => \\($runtime/lib/[^ ]*\\) .*|\\1|p" | sort -u |
    while read -r library; do cp -a "$library" "$qt/lib/"; done
missing="$(find "$top/bin" "$top/lib" "$qt" -type f \( -name '*.so*' -o -perm -u+x \) -print0 |
    xargs -0 env -u LD_LIBRARY_PATH ldd 2>/dev/null | grep 'not found' | sort -u || true)"
if [ -n "$missing" ]; then
    echo "bundle: libraries missing from the bundle or the system:" >&2
    echo "$missing" >&2
    exit 1
fi

mkdir -p "$top/licenses"
cp LICENSE "$top/licenses/Pellisto-LICENSE"
cp -a "$runtime/licenses" "$top/licenses/qt"
sed -e "s/@VERSION@/$version/g" -e "s/@QT_VERSION@/$(sed -n 's/^Version: //p' "$runtime"/licenses/pyside6_essentials-*.METADATA)/g" \
    scripts/bundle-README.in >"$top/README"

mkdir -p dist
rm -f "dist/$name.tar.xz"
tar -C "$stage" --owner=0 --group=0 -cf - "$name" | xz -T0 -6 >"dist/$name.tar.xz"
echo "Built dist/$name.tar.xz ($(du -h "dist/$name.tar.xz" | cut -f1))"

# The check: an empty folder, no build folder or runtime of this tree reachable, a clean
# environment.
check="$(mktemp -d)"
trap 'rm -rf "$stage" "$check"' EXIT
tar -C "$check" -xJf "dist/$name.tar.xz"
mkdir -p "$check/home"
clean=(env -i HOME="$check/home" PATH=/usr/bin:/bin LANG=C.UTF-8)
echo "--- $name/pellisto --version, clean environment:"
"${clean[@]}" "$check/$name/pellisto" --version | tee "$check/version.txt"
grep -q "^Qt WebEngine .*(Chromium [0-9]" "$check/version.txt" || { echo "bundle: no engine version" >&2; exit 1; }
python3 "$here/scripts/check-bundle-start.py" "$check/$name" "$check/home"
echo "Bundle checked: dist/$name.tar.xz"
