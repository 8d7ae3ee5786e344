#!/usr/bin/env bash
# Installs the MSI under Wine as an administrator would (msiexec /i /qn), uses it as a user would,
# and uninstalls it; unpacks the portable zip and uses that too. Checks where the key files go:
# beside the executable in the portable folder, in %APPDATA%\Tolvane in the installed copy, and
# that an uninstall leaves them there.
#   windows_package_wine.sh MSI ZIP WINEPREFIX
# The Wine prefix is kept between runs; every run first removes what an earlier one left.
set -euo pipefail
msi=$(realpath "$1")
zip=$(realpath "$2")
prefix=$(realpath -m "$3")
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A step that fails without a word of its own is still named.
trap 'echo "windows_package_wine.sh: line $LINENO failed: $BASH_COMMAND" >&2' ERR
fail() { echo "FAIL: $*" >&2; exit 1; }

run() { "$here/../../scripts/windows/wine-run.sh" "$prefix" "$@"; }
export WINEPREFIX="$prefix" WINEDEBUG=-all
run cmd /c exit 0 # creates the prefix once
c=$prefix/drive_c
appdata=$(find "$c/users" -mindepth 3 -maxdepth 3 -path '*/AppData/Roaming' ! -path '*/Public/*' -print -quit)
[ -n "$appdata" ] || fail "no AppData\\Roaming in the Wine prefix"
installed() { wine uninstaller --list 2>/dev/null | tr -d '\r' | grep '|||Tolvane$' | cut -d'|' -f1 || true; }
for product in $(installed); do run msiexec /x "$product" /qn; done
rm -rf "$c/Program Files/Tolvane" "$appdata/Tolvane" "$c/tolvane-portable" "$c/tolvane-qs"
classes() { # HKEY_CLASSES_ROOT as text
    rm -f "$c/classes.reg"
    run regedit /E 'C:\classes.reg' HKEY_CLASSES_ROOT >/dev/null
    iconv -f UTF-16 -t UTF-8 "$c/classes.reg" | tr -d '\r'
}
shortcut() { find "$c" -path '*Start Menu/Programs/Tolvane.lnk' -print -quit; }
[ -z "$(shortcut)" ] || fail "a Start-menu shortcut before the install: $(shortcut)"

# The portable folder keeps its key files beside the executable.
mkdir -p "$c/tolvane-portable"
unzip -q "$zip" -d "$c/tolvane-portable"
run 'C:\tolvane-portable\Tolvane\tolvane-cli.exe' keys new hh10203 >/dev/null || fail "keys new in the portable folder"
[ -f "$c/tolvane-portable/Tolvane/hh10203.key" ] || fail "the portable copy did not keep its key file beside the executable"
[ ! -e "$appdata/Tolvane/hh10203.key" ] || fail "the portable copy wrote into %APPDATA%"

# The installer.
run msiexec /i "$(winepath -w "$msi")" /qn /l*v 'C:\tolvane-install.log' || fail "msiexec /i failed, see $c/tolvane-install.log"
installdir="$c/Program Files/Tolvane"
for f in tolvane.exe tolvane-cli.exe Ostrandcore.dll platforms/qwindows.dll Tolvane.installed; do
    [ -f "$installdir/$f" ] || fail "Program Files\\Tolvane\\$f missing after the install"
done
[ "$(installed | wc -l)" = 1 ] || fail "installed products: $(installed)"
[ -n "$(shortcut)" ] || fail "no Start-menu shortcut"
classes >"$work/classes.txt"
grep -A1 -x '\[HKEY_CLASSES_ROOT\\\.3des\]' "$work/classes.txt" | grep -qx '@="Tolvane.Archiv"' || fail ".3des not associated"
grep -A1 -x '\[HKEY_CLASSES_ROOT\\Tolvane.Archiv\\shell\\open\\command\]' "$work/classes.txt" \
    | grep -qxF '@="\"C:\\Program Files\\Tolvane\\tolvane.exe\" -d \"%1\""' || fail "open command of .3des files"
if grep -A1 -ix '\[HKEY_CLASSES_ROOT\\\.key\]' "$work/classes.txt" | grep -qi tolvane; then fail ".key claimed"; fi
if grep -qi 'Wow6432Node\\.*tolvane' "$work/classes.txt"; then fail "registry values in the 32-bit view"; fi

# The installed copy keeps the user's files in %APPDATA%\Tolvane, and its library works from there.
cli='C:\Program Files\Tolvane\tolvane-cli.exe'
run "$cli" keys new hh10203 >/dev/null || fail "keys new in the installed copy"
[ -f "$appdata/Tolvane/hh10203.key" ] || fail "the installed copy did not keep its key file in %APPDATA%\\Tolvane"
[ ! -e "$installdir/hh10203.key" ] || fail "the installed copy wrote its key file into Program Files"
mkdir -p "$c/tolvane-qs/Export" "$c/tolvane-qs/Antwort" "$c/tolvane-qs/News"
printf 'geheim-123\n' | run "$cli" keys set hh10203 --passphrase-stdin --root 'C:\tolvane-qs\' --export 'C:\tolvane-qs\Export\' \
    --answer 'C:\tolvane-qs\Antwort\' --news 'C:\tolvane-qs\News\' >/dev/null 2>&1 || fail "keys set"
# An answer file as the data-receiving body makes it: zip, then openssl enc.
mkdir -p "$work/answer"
printf 'Rueckmeldung 4\r\n' >"$work/answer/Rueckmeldung.4"
(cd "$work/answer" && zip -q -r ../plain.zip .)
openssl enc -des-ede3-cbc -pbkdf2 -iter 100000 -md sha256 -salt -pass pass:geheim-123 \
    -in "$work/plain.zip" -out "$c/tolvane-qs/a-hh10203-4.zip.3des"
run "$cli" answer decrypt 'C:\tolvane-qs\a-hh10203-4.zip.3des' >/dev/null 2>&1 || fail "answer decrypt with the installed copy"
cmp -s "$work/answer/Rueckmeldung.4" "$c/tolvane-qs/Antwort/v_a-hh10203-4.zip.3des/Rueckmeldung.4" \
    || fail "the installed copy did not decrypt the answer file into its answer directory"

# The uninstall removes the program and leaves the user's files.
run msiexec /x "$(winepath -w "$msi")" /qn /l*v 'C:\tolvane-uninstall.log' || fail "msiexec /x failed, see $c/tolvane-uninstall.log"
[ ! -e "$installdir" ] || fail "Program Files\\Tolvane left after the uninstall: $(ls "$installdir")"
[ -z "$(installed)" ] || fail "still installed: $(installed)"
[ -z "$(shortcut)" ] || fail "the Start-menu shortcut is left: $(shortcut)"
if classes | grep -qi 'tolvane'; then fail "registry entries of Tolvane left after the uninstall"; fi
[ -f "$appdata/Tolvane/hh10203.key" ] || fail "the uninstall removed the user's key file"
echo "windows_package_wine.sh: install, use and uninstall under Wine checked"
