#!/usr/bin/env bash
# Packs the Windows build (build/windows) for hospitals, from one staged copy of the portable folder
# with every binary stripped:
#   Tolvane-<version>.msi            installs it per machine into Program Files\Tolvane, with the
#                                    marker Tolvane.installed, a Start-menu shortcut and the file types
#   Tolvane-<version>-portable.zip   the same files in a folder Tolvane\, without the marker
# and checks both with tests/checks/windows_package.sh, which also installs, uses and uninstalls the
# MSI under Wine (in the Wine prefix build/windows/package-wine).
#
#   scripts/windows/package.sh [--build [--from FILE]] [--out DIR] [--no-wine]
#
#   --build       build first (build.sh --no-tests, --from FILE passed on); without it the build
#                 must exist
#   --out DIR     write the packages into DIR (default build/windows/package)
#   --no-wine     check the packages without installing them under Wine
set -euo pipefail
cd "$(dirname "$0")/../.."

build=build/windows
out=$build/package
do_build=0
wine_check=1
from=()
while [ "$#" -gt 0 ]; do
  case "$1" in
    --build) do_build=1; shift ;;
    --from) from=(--from "$2"); shift 2 ;;
    --out) out="$2"; shift 2 ;;
    --no-wine) wine_check=0; shift ;;
    -h|--help) sed -n '2,15p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "package.sh: unknown option $1" >&2; exit 2 ;;
  esac
done
fail() { echo "package.sh: $*" >&2; exit 1; }
# A step that fails without a word of its own is still named.
trap 'echo "package.sh: line $LINENO failed: $BASH_COMMAND" >&2' ERR

if [ "$do_build" -eq 1 ]; then
  scripts/windows/build.sh "${from[@]}" --no-tests
elif [ "${#from[@]}" -ne 0 ]; then
  fail "--from only goes with --build"
fi
bin=$build/bin
[ -f "$bin/tolvane.exe" ] || fail "no Windows build in $build: run scripts/windows/build.sh or use --build"

# The project's four-part version, as the build stamped it into the binaries' version resources.
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[[ "$version" =~ ^[0-9]+\.[0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "no four-part project version in $build/CMakeCache.txt: '$version'"
strip=$(sed -n 's/^CMAKE_STRIP:FILEPATH=//p' "$build/CMakeCache.txt")
strip=${strip:-x86_64-w64-mingw32-strip}
objdump=${strip%strip}objdump

# What a user needs: the two programs, the packing library (loaded at run time) and the Qt plugins
# for the screen and the style, with every DLL that they import from bin/ (the rest are Windows'
# own, which build.sh has checked). Tests, their tools and stand-ins stay out.
roots=(tolvane.exe tolvane-cli.exe Ostrandcore.dll platforms/qwindows.dll)
for style in "$bin"/styles/*.dll; do
  if [ -e "$style" ]; then roots+=("styles/${style##*/}"); fi
done
declare -A take=()
queue=("${roots[@]}")
while [ "${#queue[@]}" -gt 0 ]; do
  file=${queue[0]}
  queue=("${queue[@]:1}")
  [ -z "${take[$file]:-}" ] || continue
  [ -f "$bin/$file" ] || fail "$bin/$file is missing"
  take[$file]=1
  while read -r dll; do
    found=$(find "$bin" -maxdepth 1 -iname "$dll" -printf '%f\n' -quit)
    [ -z "$found" ] || queue+=("$found")
  done < <("$objdump" -p "$bin/$file" | sed -n 's/^[[:space:]]*DLL Name: //p')
done

mkdir -p "$out"
out=$(realpath "$out")
stage=$out/stage
rm -rf "$stage"
mkdir -p "$stage/Tolvane"
for file in "${!take[@]}"; do
  mkdir -p "$(dirname "$stage/Tolvane/$file")"
  # Stripped in the staged copy only: the build keeps its symbols for debugging.
  "$strip" --strip-all -o "$stage/Tolvane/$file" "$bin/$file"
done

msi=$out/Tolvane-$version.msi
zip=$out/Tolvane-$version-portable.zip
rm -f "$msi" "$zip"

# The portable zip: one folder Tolvane\ that can lie anywhere the user may write.
(cd "$stage" && zip -q -r -9 -X "$zip" Tolvane)

# The installer's list of files, from the staged folder: one component per file, its GUID derived
# by wixl from the file's place, so every version has the same components. tolvane.exe keeps the
# id tolvane.exe, which the shortcut and the file types name.
wix_id() { printf '%s' "$1" | tr -c 'A-Za-z0-9_.' '_' | sed 's/^[^A-Za-z_]/_&/'; }
components=()
emit_files() { # FOLDER (below Tolvane/, empty for its top) INDENT
  local dir=$1 indent=$2 path name id
  while IFS= read -r -d '' path; do
    name=${path##*/}
    id=$(wix_id "${dir:+$dir/}$name")
    components+=("c_$id")
    echo "$indent<Component Id=\"c_$id\" Guid=\"*\" Win64=\"yes\">"
    echo "$indent  <File Id=\"$id\" Name=\"$name\" Source=\"${path#"$stage"/}\" KeyPath=\"yes\"/>"
    echo "$indent</Component>"
  done < <(find "$stage/Tolvane/$dir" -mindepth 1 -maxdepth 1 -type f -print0 | sort -z)
}
[ -z "$(find "$stage/Tolvane" -mindepth 2 -type d)" ] || fail "the portable folder has folders two levels deep; files.wxs covers one"
{
  echo '<?xml version="1.0" encoding="utf-8"?>'
  echo '<Wix xmlns="http://schemas.microsoft.com/wix/2006/wi">'
  echo '  <Fragment>'
  echo '    <DirectoryRef Id="INSTALLDIR">'
  emit_files "" '      '
  while IFS= read -r -d '' sub; do
    sub=${sub##*/}
    echo "      <Directory Id=\"d_$(wix_id "$sub")\" Name=\"$sub\">"
    emit_files "$sub" '        '
    echo '      </Directory>'
  done < <(find "$stage/Tolvane" -mindepth 1 -maxdepth 1 -type d -print0 | sort -z)
  echo '    </DirectoryRef>'
  echo '    <ComponentGroup Id="PortableFiles">'
  for c in "${components[@]}"; do
    echo "      <ComponentRef Id=\"$c\"/>"
  done
  echo '    </ComponentGroup>'
  echo '  </Fragment>'
  echo '</Wix>'
} >"$stage/files.wxs"

: >"$stage/Tolvane.installed"
cp "$build/share/tolvane.ico" "$stage/tolvane.ico"
wxs=$(realpath packaging/windows/Tolvane.wxs)
# wixl finds sources only below its working folder (it takes no absolute paths).
(cd "$stage" && wixl -a x64 -o "$msi" -D "Version=$version" -D MarkerFile=Tolvane.installed -D IconFile=tolvane.ico \
  "$wxs" files.wxs)

wineprefix=()
[ "$wine_check" -eq 0 ] || wineprefix=("$build/package-wine")
tests/checks/windows_package.sh "$msi" "$zip" "$version" "$objdump" "$bin" "${wineprefix[@]}"

printf 'package.sh: %s (%s bytes)\npackage.sh: %s (%s bytes)\n' "$msi" "$(stat -c %s "$msi")" "$zip" "$(stat -c %s "$zip")"
