#!/bin/sh
# Builds the Debian package of Pellisto (pellisto_VERSION-1_ARCH.deb) with CPack, in a
# build folder of its own (build-package/, or $BUILD_DIR) with Debian's compiler flags and
# the /usr prefix, and checks it with lintian. The package lands in dist/.
# Install it with: apt-get install ./dist/pellisto_*.deb
set -eu
cd "$(dirname "$0")/.."
scripts/install-deps.sh
if ! command -v lintian >/dev/null; then
    if [ "$(id -u)" -eq 0 ]; then SUDO=""; else SUDO="sudo"; fi
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq lintian
fi

BUILD_DIR="${BUILD_DIR:-build-package}"
# Debian's hardening flags; the source folder's path is mapped away in what is compiled.
CFLAGS="$(dpkg-buildflags --get CFLAGS) $(dpkg-buildflags --get CPPFLAGS) -ffile-prefix-map=$(pwd)=."
CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS) -ffile-prefix-map=$(pwd)=."
LDFLAGS="$(dpkg-buildflags --get LDFLAGS)"
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=None -DCMAKE_INSTALL_PREFIX=/usr \
    -DCMAKE_C_FLAGS="$CFLAGS" -DCMAKE_CXX_FLAGS="$CXXFLAGS" \
    -DCMAKE_EXE_LINKER_FLAGS="$LDFLAGS" -DCMAKE_MODULE_LINKER_FLAGS="$LDFLAGS" \
    -DPELLISTO_BUILD_TESTS=OFF -DPELLISTO_BUILD_BENCHMARKS=OFF "$@"
cmake --build "$BUILD_DIR" --parallel "$(nproc)"
(cd "$BUILD_DIR" && cpack -G DEB)

mkdir -p dist
rm -f dist/pellisto_*.deb
cp "$BUILD_DIR"/pellisto_*.deb dist/
package=$(ls dist/pellisto_*.deb)
echo "Built $package"
# Errors fail the script; warnings are shown.
lintian --fail-on error "$package"
