#!/usr/bin/env bash
# Builds the Debian package and the portable folder from the build tree and checks what a user
# gets: the layout, the desktop entries, the file types, the dependencies, and that both run.
#   package.sh BUILD_DIR
set -euo pipefail
build="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/pkg" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; fail "cpack"; }
deb="$(ls "$work"/pkg/tolvane_*.deb)"
root="$work/root"
dpkg -x "$deb" "$root"

expected="usr/bin/tolvane
usr/bin/tolvane-cli
usr/lib/tolvane/libOstrandcore.so
usr/lib/tolvane/libtolvane_homepage.so
usr/share/applications/tolvane-decrypt.desktop
usr/share/applications/tolvane-import-key.desktop
usr/share/applications/tolvane.desktop
usr/share/icons/hicolor/256x256/apps/tolvane.png
usr/share/mime/packages/tolvane.xml"
actual="$(cd "$root" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)"
[ "$actual" = "$expected" ] || fail "package files:
$actual"

for entry in "$root"/usr/share/applications/*.desktop; do
    desktop-file-validate "$entry" || fail "desktop entry $(basename "$entry")"
done
grep -q '^Exec=tolvane -d %f$' "$root/usr/share/applications/tolvane-decrypt.desktop" || fail "decrypt entry"
grep -q '^Exec=tolvane -k %f$' "$root/usr/share/applications/tolvane-import-key.desktop" || fail "import entry"

update-mime-database "$root/usr/share/mime" >/dev/null 2>&1 || fail "update-mime-database"
grep -qx '60:application/x-tolvane-archive:\*.zip.3des' "$root/usr/share/mime/globs2" || fail "archive type"
grep -qx '90:application/x-tolvane-keyfile:\[a-z\]\[a-z\]\[0-9\]\[0-9\]\[0-9\]\[0-9\]\[0-9\].key' \
    "$root/usr/share/mime/globs2" || fail "key file type"
if grep -q 'tolvane.*:\*\.key$' "$root/usr/share/mime/globs2"; then fail "all of *.key claimed"; fi

depends="$(dpkg-deb -f "$deb" Depends)"
for lib in libqt6core6 libqt6widgets6 libqt6webenginewidgets6 libssl3 libarchive13; do
    [[ "$depends" == *"$lib"* ]] || fail "dependency $lib missing: $depends"
done

# The executable starts without the web engine; only the homepage module links it.
needed() { objdump -p "$1" | awk '$1 == "NEEDED" { print $2 }'; }
if needed "$root/usr/bin/tolvane" | grep -i webengine >&2; then fail "tolvane links the web engine"; fi
needed "$root/usr/lib/tolvane/libtolvane_homepage.so" | grep -q '^libQt6WebEngineWidgets' \
    || fail "the homepage module does not link the web engine"

# A system install keeps each user's key files in the user's folder and loads the library from
# its private folder.
home="$work/home"
mkdir -p "$home"
cli="$root/usr/bin/tolvane-cli"
HOME="$home" XDG_DATA_HOME= "$cli" keys new hh10203 >/dev/null || fail "keys new (system)"
[ -f "$home/.local/share/tolvane/hh10203.key" ] || fail "key file not in the user's folder"
[ ! -e "$root/usr/bin/hh10203.key" ] || fail "key file beside the system executable"
echo Inhalt >"$work/Header.4"
printf 'geheim-123\n' | HOME="$home" "$cli" pack "$work/t-hh10203-4" "$work/Header.4" --passphrase-stdin >/dev/null \
    || fail "pack with the installed library"
printf 'geheim-123\n' | HOME="$home" "$cli" unpack "$work/t-hh10203-4.zip.3des" "$work/aus" --passphrase-stdin \
    >/dev/null || fail "unpack with the installed library"
cmp -s "$work/Header.4" "$work/aus/Header.4" || fail "round trip"

# The installed desktop application uses the same per-user key files and the installed library:
# "tolvane -d" (the desktop entry of a double-click) decrypts an answer file with them into the
# record's answer directory, opens it in the file manager and ends. It runs on a virtual X
# display, since the offscreen platform cannot hand a folder to a file manager.
mkdir -p "$work/Antwort" "$work/bin"
printf 'geheim-123\n' | HOME="$home" "$cli" keys set hh10203 --passphrase-stdin --answer "$work/Antwort/" >/dev/null \
    || fail "keys set (system)"
printf 'geheim-123\n' | HOME="$home" "$cli" pack "$work/a-hh10203-4" "$work/Header.4" --passphrase-stdin >/dev/null \
    || fail "pack the answer file"
printf '#!/bin/sh\necho "$1" >>"%s/explored"\n' "$work" >"$work/bin/xdg-open"
chmod +x "$work/bin/xdg-open"
HOME="$home" XDG_DATA_HOME= PATH="$work/bin:$PATH" QTWEBENGINE_DISABLE_SANDBOX=1 \
    timeout 120 strace -f -qq -e trace=openat,creat,rename,mkdir -o "$work/gui.trace" \
    xvfb-run -a "$root/usr/bin/tolvane" -d "$work/a-hh10203-4.zip.3des" >"$work/gui.log" 2>&1 \
    || { cat "$work/gui.log"; fail "tolvane -d did not end by itself"; }
cmp -s "$work/Header.4" "$work/Antwort/v_a-hh10203-4.zip.3des/Header.4" || { cat "$work/gui.log"; fail "tolvane -d"; }
grep -qx "file://$work/Antwort/v_a-hh10203-4.zip.3des" "$work/explored" || fail "output folder not opened"
grep -q "\"$home/.local/share/tolvane/hh10203.key\"" "$work/gui.trace" || fail "GUI did not read the user's key file"
# (Qt looks for its plugins beside the executable; Tolvane's own files must not be looked for there.)
if grep -E "\"$root/usr/(bin|lib/tolvane)/(tolvane\.ini|[^\"]*\.key|Deleted Keyfiles)" "$work/gui.trace" >&2; then
    fail "GUI looked for its files beside its executable"
fi
# Left open, the installed application creates the homepage window's browser after its first
# paint, from the module in its private folder.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
exec 3>&-
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
HOME="$home" XDG_DATA_HOME= DISPLAY=":$(tr -d '\n' <"$work/display")" QTWEBENGINE_DISABLE_SANDBOX=1 \
    "$root/usr/bin/tolvane" >"$work/gui-open.log" 2>&1 &
gui=$!
loaded=""
for _ in $(seq 600); do
    grep -q "$root/usr/lib/tolvane/libtolvane_homepage.so" "/proc/$gui/maps" 2>/dev/null && { loaded=1; break; }
    kill -0 "$gui" 2>/dev/null || break
    sleep 0.1
done
kill "$gui" 2>/dev/null || true
wait "$gui" 2>/dev/null || true
kill "$xvfb" 2>/dev/null || true
wait "$xvfb" 2>/dev/null || true
[ -n "$loaded" ] || { cat "$work/gui-open.log"; fail "the homepage module was not loaded from lib/tolvane"; }
if grep 'homepage module' "$work/gui-open.log" >&2; then fail "homepage module"; fi

# The settings file of the same assembly: the export stores its dialog folder there.
HOME="$home" XDG_DATA_HOME= "$cli" --yes export hh10203 "$work/Header.4" --target "$work/Antwort" >/dev/null \
    || fail "export (system)"
grep -qi '^E=' "$home/.local/share/tolvane/tolvane.ini" || fail "tolvane.ini not in the user's folder"
[ "$(ls "$root/usr/bin")" = "tolvane
tolvane-cli" ] || fail "files beside the installed executables: $(ls "$root/usr/bin")"

# The portable folder keeps everything side by side.
cmake --install "$build" --prefix "$work/dist" --component portable >/dev/null || fail "portable install"
for f in tolvane tolvane-cli libOstrandcore.so libtolvane_homepage.so; do
    [ -f "$work/dist/$f" ] || fail "portable $f"
done
HOME="$home" "$work/dist/tolvane-cli" keys new hh10204 >/dev/null || fail "keys new (portable)"
[ -f "$work/dist/hh10204.key" ] || fail "portable key file"
echo "package: layout, desktop entries, file types, dependencies, system and portable runs checked"
