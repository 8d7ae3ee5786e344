#!/usr/bin/env bash
# Builds the Windows (MinGW-w64, x86_64) dependencies of Tolvane from Debian's source packages into one
# prefix: OpenSSL (shared, with a protected OPENSSLDIR), bzip2, xz, zstd, libarchive (with bsdtar.exe),
# qtbase of the host's Qt version (Core, Gui, Widgets, Test; windows and offscreen platforms) and
# SimpleIni.h. zlib1.dll and the MinGW runtime come from Debian's binary packages.
#
#   build-deps.sh [--dir DIR] [--from FILE] [--pack FILE] [--only STEP,...] [--rebuild STEP,...] [--jobs N]
#
#   --dir DIR       working folder (default $TOLVANE_MINGW_DIR or ~/.cache/tolvane-mingw); the prefix is
#                   DIR/prefix, sources and build trees lie in DIR/src and DIR/build
#   --from FILE     start from a packed prefix (a tarball holding prefix/) instead of building; steps
#                   whose results it lacks are still built
#   --pack FILE     pack the finished prefix as FILE (.tar.zst), for --from elsewhere
#   --only STEP,... build only these steps (openssl bzip2 xz zstd libarchive qtbase simpleini)
#   --rebuild STEP,...  build these steps again even when their results are there
#   --jobs N        parallel jobs (default 2)
#
# Safe to run again: a step whose results are in the prefix is skipped. The source version of every
# package goes into prefix/SOURCES.txt; each step prints its time.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
toolchain="$repo/cmake/mingw-w64-x86_64.cmake"

DIR="${TOLVANE_MINGW_DIR:-$HOME/.cache/tolvane-mingw}"
FROM=""
PACK=""
ONLY=""
REBUILD=""
JOBS=2
ALL_STEPS=(simpleini openssl bzip2 xz zstd libarchive qtbase)

usage() { sed -n '2,21p' "$0" | sed 's/^# \{0,1\}//'; }
die() { echo "build-deps: $*" >&2; exit 1; }

while [ "$#" -gt 0 ]; do
  case "$1" in
    --dir) DIR="$2"; shift 2 ;;
    --from) FROM="$2"; shift 2 ;;
    --pack) PACK="$2"; shift 2 ;;
    --only) ONLY="$2"; shift 2 ;;
    --rebuild) REBUILD="$2"; shift 2 ;;
    --jobs) JOBS="$2"; shift 2 ;;
    -h|--help) usage; exit 0 ;;
    *) usage >&2; exit 2 ;;
  esac
done
for s in ${ONLY//,/ } ${REBUILD//,/ }; do
  [[ " ${ALL_STEPS[*]} " == *" $s "* ]] || die "unknown step $s (steps: ${ALL_STEPS[*]})"
done
[[ "$JOBS" =~ ^[1-9][0-9]*$ ]] || die "--jobs needs a number"

mkdir -p "$DIR"
DIR=$(cd "$DIR" && pwd)
PREFIX="$DIR/prefix"
SRC="$DIR/src"
BUILD="$DIR/build"
TRIPLE=x86_64-w64-mingw32
CC="$TRIPLE-gcc-posix"
CXX="$TRIPLE-g++-posix"
export TOLVANE_MINGW_PREFIX="$PREFIX"
# Configure checks of libarchive run test programs under Wine: keep Wine's prefix here, not in ~/.wine.
EMULATOR="$here/wine-run.sh;$DIR/wine"

# The protected folders that OpenSSL reads its configuration, engines and providers from. Only
# administrators can write there, so nobody can plant an openssl.cnf that loads a DLL into Tolvane.
OPENSSLDIR="C:/Program Files/Common Files/SSL"
ENGINESDIR="C:/Program Files/OpenSSL/lib/engines-3"
MODULESDIR="C:/Program Files/OpenSSL/lib/ossl-modules"

# --- helpers ----------------------------------------------------------------------------------------

fmt_time() { printf '%dm%02ds' $(($1 / 60)) $(($1 % 60)); }

# The files that show a step's result is in the prefix.
results_of() {
  case "$1" in
    simpleini) echo include/SimpleIni.h ;;
    openssl) echo bin/libcrypto-3-x64.dll bin/libssl-3-x64.dll bin/openssl.exe lib/libcrypto.dll.a include/openssl/evp.h ;;
    bzip2) echo bin/libbz2-1.dll lib/libbz2.dll.a include/bzlib.h ;;
    xz) echo bin/liblzma-5.dll lib/liblzma.dll.a include/lzma.h ;;
    zstd) echo bin/libzstd.dll lib/libzstd.dll.a include/zstd.h ;;
    libarchive) echo bin/libarchive.dll bin/bsdtar.exe lib/libarchive.dll.a include/archive.h ;;
    qtbase) echo bin/Qt6Core.dll bin/Qt6Gui.dll bin/Qt6Widgets.dll bin/Qt6Test.dll \
      plugins/platforms/qwindows.dll plugins/platforms/qoffscreen.dll lib/cmake/Qt6/Qt6Config.cmake ;;
  esac
}

step_present() {
  local f
  for f in $(results_of "$1"); do
    [ -e "$PREFIX/$f" ] || return 1
  done
}

wanted() { [ -z "$ONLY" ] || [[ ",$ONLY," == *",$1,"* ]]; }
forced() { [[ ",$REBUILD," == *",$1,"* ]]; }

# SOURCES.txt: one line per package, "  <package>  <Debian source version>  <notes>".
record_source() {
  local name=$1 version=$2 notes=$3 file="$PREFIX/SOURCES.txt"
  if [ ! -f "$file" ]; then
    printf '%s\n' "Windows (MinGW-w64, x86_64, posix threads) dependency prefix for Tolvane's cross build," \
      "built from Debian's source packages with $("$CXX" --version | head -1):" > "$file"
  fi
  local tmp="$file.tmp"
  awk -v n="$name" '$1 != n' "$file" > "$tmp"
  printf '  %-12s %-18s %s\n' "$name" "$version" "$notes" >> "$tmp"
  mv "$tmp" "$file"
}

# Debian versions of a source package, newest first (in dpkg's order, where 1.0~rc < 1.0).
source_versions() {
  local vs=() i j t
  mapfile -t vs < <(apt-cache showsrc "$1" 2>/dev/null | awk '/^Version:/ { print $2 }' | sort -u)
  for ((i = 0; i < ${#vs[@]}; i++)); do
    for ((j = i + 1; j < ${#vs[@]}; j++)); do
      if dpkg --compare-versions "${vs[j]}" gt "${vs[i]}"; then t=${vs[i]}; vs[i]=${vs[j]}; vs[j]=$t; fi
    done
  done
  [ "${#vs[@]}" -eq 0 ] || printf '%s\n' "${vs[@]}"
}

# fetch_source PACKAGE [UPSTREAM_VERSION]: unpacks the newest source version that the mirror serves
# (with Debian's patches) into $SRC/PACKAGE; sets SOURCE_DIR and SOURCE_VERSION. Some security
# versions are listed but not served, so older ones are tried in turn. One package per apt-get call:
# one failure in a multi-package call unpacks none.
fetch_source() {
  local pkg=$1 upstream=${2:-} dest="$SRC/$1"
  if [ -f "$dest/.version" ] && [ -d "$dest/tree" ]; then
    SOURCE_VERSION=$(cat "$dest/.version")
    if [ -z "$upstream" ] || [ "${SOURCE_VERSION%-*}" = "$upstream" ]; then
      SOURCE_DIR="$dest/tree"
      echo "build-deps: $pkg $SOURCE_VERSION: source already unpacked"
      return 0
    fi
  fi
  local versions v
  versions=$(source_versions "$pkg")
  [ -n "$versions" ] || die "no source package $pkg: run scripts/windows/install-deps.sh --sources"
  for v in $versions; do
    if [ -n "$upstream" ] && [ "${v%-*}" != "$upstream" ]; then
      continue
    fi
    rm -rf "$dest"
    mkdir -p "$dest/dl"
    echo "build-deps: fetching source $pkg $v"
    if (cd "$dest/dl" && apt-get source -q "$pkg=$v" >"$dest/fetch.log" 2>&1); then
      local tree
      tree=$(find "$dest/dl" -mindepth 1 -maxdepth 1 -type d | head -1)
      [ -n "$tree" ] || die "apt-get source $pkg=$v unpacked nothing"
      mv "$tree" "$dest/tree"
      rm -rf "$dest/dl"
      echo "$v" > "$dest/.version"
      SOURCE_DIR="$dest/tree"
      SOURCE_VERSION=$v
      return 0
    fi
    echo "build-deps: $pkg $v is not served ($(tail -1 "$dest/fetch.log")); trying an older version"
  done
  die "no version of $pkg${upstream:+ $upstream} could be fetched"
}

fresh_build_dir() {
  rm -rf "$BUILD/$1"
  mkdir -p "$BUILD/$1"
  echo "$BUILD/$1"
}

cmake_cross() {
  cmake -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DTOLVANE_MINGW_PREFIX="$PREFIX" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$PREFIX" "$@"
}

# --- steps ------------------------------------------------------------------------------------------

step_simpleini() {
  [ -f /usr/include/SimpleIni.h ] || die "/usr/include/SimpleIni.h missing: install libsimpleini-dev"
  # Header only. Only the header is copied: /usr/include itself would bring glibc's headers along.
  install -D -m 644 /usr/include/SimpleIni.h "$PREFIX/include/SimpleIni.h"
  record_source simpleini "$(dpkg-query -W -f='${Version}' libsimpleini-dev)" "SimpleIni.h only (binary package libsimpleini-dev)"
}

step_openssl() {
  fetch_source openssl
  local b
  b=$(fresh_build_dir openssl)
  # --openssldir does not work for the mingw targets (their Makefile takes a path that does not start
  # with / as relative to the prefix), so the three folders go to make. The mingw64 target puts its
  # libraries into lib64 unless told.
  (cd "$b" && CC=gcc-posix CXX=g++-posix perl "$SOURCE_DIR/Configure" mingw64 \
    --cross-compile-prefix="$TRIPLE-" --prefix="$PREFIX" --libdir=lib shared no-tests)
  local dirs=("OPENSSLDIR=$OPENSSLDIR" "ENGINESDIR=$ENGINESDIR" "MODULESDIR=$MODULESDIR")
  make -C "$b" -j"$JOBS" "${dirs[@]}"
  make -C "$b" "${dirs[@]}" install_sw
  check_openssldir
  record_source openssl "$SOURCE_VERSION" "shared; OPENSSLDIR \"$OPENSSLDIR\", ENGINESDIR/MODULESDIR under \"C:/Program Files/OpenSSL/lib\""
}

# libcrypto reads openssl.cnf from its compiled-in OPENSSLDIR at start. A Unix-style prefix would make
# that a folder like \home\...\ssl on the current drive, which any user can create.
check_openssldir() {
  local dll="$PREFIX/bin/libcrypto-3-x64.dll" found
  found=$(strings -a "$dll" | grep -E '^(OPENSSLDIR|ENGINESDIR|MODULESDIR): ' || true)
  if ! grep -Fxq "OPENSSLDIR: \"$OPENSSLDIR\"" <<<"$found" ||
    ! grep -Fxq "ENGINESDIR: \"$ENGINESDIR\"" <<<"$found" ||
    ! grep -Fxq "MODULESDIR: \"$MODULESDIR\"" <<<"$found"; then
    echo "$found" >&2
    die "$dll does not have the protected OpenSSL folders compiled in"
  fi
  echo "build-deps: libcrypto: $(head -1 <<<"$found")"
}

step_bzip2() {
  fetch_source bzip2
  local b f
  b=$(fresh_build_dir bzip2)
  # bzip2 has no build system for MinGW: its library is seven C files.
  for f in blocksort huffman crctable randtable compress decompress bzlib; do
    "$CC" -O2 -Wall -D_FILE_OFFSET_BITS=64 -c "$SOURCE_DIR/$f.c" -o "$b/$f.o"
  done
  "$CC" -shared -o "$b/libbz2-1.dll" "$b"/*.o -Wl,--out-implib,"$b/libbz2.dll.a"
  "$TRIPLE-strip" --strip-unneeded "$b/libbz2-1.dll"
  install -D -m 755 "$b/libbz2-1.dll" "$PREFIX/bin/libbz2-1.dll"
  install -D -m 644 "$b/libbz2.dll.a" "$PREFIX/lib/libbz2.dll.a"
  install -D -m 644 "$SOURCE_DIR/bzlib.h" "$PREFIX/include/bzlib.h"
  record_source bzip2 "$SOURCE_VERSION" "libbz2-1.dll"
}

step_xz() {
  fetch_source xz-utils
  local b
  b=$(fresh_build_dir xz)
  if [ ! -x "$SOURCE_DIR/configure" ]; then
    (cd "$SOURCE_DIR" && autoreconf -fi)
  fi
  (cd "$b" && "$SOURCE_DIR/configure" --host="$TRIPLE" CC="$CC" --prefix="$PREFIX" \
    --enable-shared --disable-static --disable-xz --disable-xzdec --disable-lzmadec --disable-lzmainfo \
    --disable-lzma-links --disable-scripts --disable-doc --disable-nls)
  make -C "$b" -j"$JOBS"
  make -C "$b" install
  record_source xz-utils "$SOURCE_VERSION" "liblzma-5.dll"
}

step_zstd() {
  fetch_source libzstd
  local b
  b=$(fresh_build_dir zstd)
  cmake_cross -S "$SOURCE_DIR/build/cmake" -B "$b" -DZSTD_BUILD_PROGRAMS=OFF -DZSTD_BUILD_TESTS=OFF \
    -DZSTD_BUILD_STATIC=OFF -DZSTD_BUILD_SHARED=ON
  cmake --build "$b" -j"$JOBS"
  cmake --install "$b"
  record_source libzstd "$SOURCE_VERSION" "libzstd.dll"
}

step_libarchive() {
  local s
  for s in bzip2 xz zstd; do
    step_present "$s" || die "libarchive needs $s in the prefix first"
  done
  fetch_source libarchive
  local b
  b=$(fresh_build_dir libarchive)
  # Its check for Bcrypt.h (capital B) fails on a case-sensitive file system, so CNG stays off: only
  # WinZip-AES entries need it, and Tolvane encrypts whole archives instead.
  cmake_cross -S "$SOURCE_DIR" -B "$b" "-DCMAKE_CROSSCOMPILING_EMULATOR=$EMULATOR" \
    -DENABLE_ZLIB=ON -DENABLE_BZip2=ON -DENABLE_LZMA=ON -DENABLE_ZSTD=ON \
    -DENABLE_LZ4=OFF -DENABLE_LZO=OFF -DENABLE_LIBB2=OFF -DENABLE_OPENSSL=OFF -DENABLE_MBEDTLS=OFF \
    -DENABLE_NETTLE=OFF -DENABLE_LIBXML2=OFF -DENABLE_EXPAT=OFF -DENABLE_PCREPOSIX=OFF -DENABLE_ICONV=OFF \
    -DENABLE_ACL=OFF -DENABLE_XATTR=OFF -DENABLE_CNG=OFF -DPOSIX_REGEX_LIB=NONE \
    -DENABLE_TAR=ON -DENABLE_TAR_SHARED=ON -DENABLE_CPIO=OFF -DENABLE_CAT=OFF -DENABLE_TEST=OFF \
    -DENABLE_WERROR=OFF
  cmake --build "$b" -j"$JOBS"
  cmake --install "$b"
  record_source libarchive "$SOURCE_VERSION" "zlib, bzip2, lzma/xz, zstd; bsdtar.exe; no OpenSSL, no iconv, no CNG"
}

step_qtbase() {
  # The host's Qt runs moc, rcc and uic for the Windows build, so both must be the same version.
  local host
  host=$(dpkg-query -W -f='${Version}' qt6-base-dev-tools 2>/dev/null) ||
    die "the host's Qt is missing: run scripts/windows/install-deps.sh --sources"
  fetch_source qt6-base "${host%-*}"
  local b
  b=$(fresh_build_dir qtbase)
  # Debian's +dfsg source drops the wintab headers, hence no tablet events. No OpenGL: INPUT_opengl=no
  # (FEATURE_opengl=OFF leaves dynamicgl on, and the windows plugin fails). Without Direct2D, DirectWrite 3
  # must go too, or qwindows.dll does not link. The offscreen plugin is only built with FreeType.
  cmake_cross -S "$SOURCE_DIR" -B "$b" -DQT_HOST_PATH=/usr \
    -DQT_HOST_PATH_CMAKE_DIR="/usr/lib/$(uname -m)-linux-gnu/cmake" -DBUILD_SHARED_LIBS=ON \
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
    -DFEATURE_sql=OFF -DFEATURE_dbus=OFF -DFEATURE_network=OFF -DFEATURE_printsupport=OFF \
    -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF -DFEATURE_vulkan=OFF -DFEATURE_zstd=OFF \
    -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF \
    -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_freetype=OFF -DFEATURE_system_doubleconversion=OFF \
    -DFEATURE_freetype=ON -DFEATURE_tabletevent=OFF -DINPUT_opengl=no \
    -DFEATURE_direct2d=OFF -DFEATURE_directwrite3=OFF
  cmake --build "$b" -j"$JOBS"
  cmake --install "$b"
  record_source qt6-base "$SOURCE_VERSION" "Core, Gui, Widgets, Test; platforms windows, offscreen, minimal; no OpenGL"
}

# --- packed prefixes --------------------------------------------------------------------------------

unpack_from() {
  local file=$1 sum tmp
  [ -f "$file" ] || die "$file not found"
  sum=$(sha256sum "$file" | cut -d' ' -f1)
  if [ -f "$PREFIX/.from" ] && [ "$(cat "$PREFIX/.from")" = "$sum" ]; then
    echo "build-deps: prefix already unpacked from $file"
    return 0
  fi
  tmp=$(mktemp -d "$DIR/unpack.XXXXXX")
  tar -C "$tmp" -xf "$file"
  [ -d "$tmp/prefix" ] || { rm -rf "$tmp"; die "$file holds no prefix/ folder"; }
  [ -d "$PREFIX" ] && echo "build-deps: replacing $PREFIX"
  rm -rf "$PREFIX"
  mv "$tmp/prefix" "$PREFIX"
  rmdir "$tmp"
  echo "$sum" > "$PREFIX/.from"
  echo "build-deps: unpacked $file into $PREFIX"
}

pack_to() {
  local file
  file=$(realpath -m "$1")
  mkdir -p "$(dirname "$file")"
  tar -C "$DIR" --sort=name --owner=0 --group=0 --exclude=prefix/.from -cf - prefix |
    zstd -q -19 -T"$JOBS" -o "$file.tmp" -f
  mv "$file.tmp" "$file"
  echo "build-deps: packed $PREFIX into $file ($(du -h "$file" | cut -f1))"
}

# --- main -------------------------------------------------------------------------------------------

started=$SECONDS
bash "$here/install-deps.sh"
if [ -n "$FROM" ]; then
  t=$SECONDS
  unpack_from "$FROM"
  echo "build-deps: unpack: $(fmt_time $((SECONDS - t)))"
fi

todo=()
for s in "${ALL_STEPS[@]}"; do
  wanted "$s" || continue
  if step_present "$s" && ! forced "$s"; then
    echo "build-deps: $s: already in the prefix"
  else
    todo+=("$s")
  fi
done

# Everything but SimpleIni is built from Debian's source packages.
for s in "${todo[@]}"; do
  if [ "$s" != simpleini ]; then
    bash "$here/install-deps.sh" --sources
    break
  fi
done

if [ "${#todo[@]}" -gt 0 ]; then
  mkdir -p "$PREFIX" "$SRC" "$BUILD"
  # A prefix that steps are built into is no longer the unpacked tarball.
  rm -f "$PREFIX/.from"
  for s in "${todo[@]}"; do
    t=$SECONDS
    echo "build-deps: $s: building"
    "step_$s"
    step_present "$s" || die "$s: built, but its results are not all in the prefix: $(results_of "$s")"
    echo "build-deps: $s: $(fmt_time $((SECONDS - t)))"
  done
fi

# What every cross build relies on, however the prefix came about.
if [ -z "$ONLY" ]; then
  for s in "${ALL_STEPS[@]}"; do
    step_present "$s" || die "$s is missing from the prefix"
  done
  check_openssldir
  for f in "/usr/$TRIPLE/lib/zlib1.dll" "/usr/$TRIPLE/lib/libwinpthread-1.dll"; do
    [ -f "$f" ] || die "$f missing: run scripts/windows/install-deps.sh"
  done
fi

if [ -n "$PACK" ]; then
  t=$SECONDS
  pack_to "$PACK"
  echo "build-deps: pack: $(fmt_time $((SECONDS - t)))"
fi
echo "build-deps: prefix $PREFIX ready in $(fmt_time $((SECONDS - started)))"
[ -f "$PREFIX/SOURCES.txt" ] && sed -n '3,$p' "$PREFIX/SOURCES.txt"
exit 0
