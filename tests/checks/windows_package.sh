#!/usr/bin/env bash
# Checks the Windows packages that scripts/windows/package.sh wrote: what the installer database
# says (version, upgrade, per-machine, file types, shortcut), that the MSI and the portable zip hold
# the same stripped files with the right file version and only the MSI holds the marker, and, with
# Wine, that an install keeps the user's files in %APPDATA%\Tolvane and an uninstall leaves them.
#   windows_package.sh MSI ZIP VERSION OBJDUMP BUILD_BIN [WINEPREFIX]
# Without WINEPREFIX (or without Wine) the install under Wine is left out.
set -euo pipefail
msi=$(realpath "$1")
zip=$(realpath "$2")
version=$3
objdump=$4
bin=$(realpath "$5")
wineprefix=${6:-}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A step that fails without a word of its own is still named.
trap 'echo "windows_package.sh: line $LINENO failed: $BASH_COMMAND" >&2' ERR
fail() { echo "FAIL: $*" >&2; exit 1; }

# The code that ties every version together: an installer with another one would install beside
# the old version instead of replacing it.
upgrade_code='{7FF00B76-39EC-4754-ADD0-5A002D31F493}'

# One table of the database, without its two header lines (names, types) and the key line.
table() { msiinfo export "$msi" "$1" | tr -d '\r' | tail -n +4; }
property() { table Property | P="$1" awk -F'\t' '$1 == ENVIRON["P"] { print $2 }'; }

[ "$(property UpgradeCode)" = "$upgrade_code" ] || fail "UpgradeCode is '$(property UpgradeCode)'"
[ "$(property ProductVersion)" = "$version" ] || fail "ProductVersion is '$(property ProductVersion)', the build is $version"
[ "$(property ALLUSERS)" = 1 ] || fail "not a per-machine install (ALLUSERS '$(property ALLUSERS)')"
[ "$(property ProductName)" = Tolvane ] || fail "ProductName '$(property ProductName)'"
[ -n "$(property ARPPRODUCTICON)" ] || fail "no icon for Apps & Features"
msiinfo suminfo "$msi" | grep -q '^Template: x64;' || fail "not a 64-bit package: $(msiinfo suminfo "$msi" | grep Template)"

# Upgrades: older versions (and builds of this version) are removed first, newer ones refuse.
table Upgrade | C="$upgrade_code" awk -F'\t' '$1 != ENVIRON["C"] { bad = 1 } END { exit bad }' || fail "an upgrade row for another code"
table Upgrade | grep -q "WIX_UPGRADE_DETECTED" || fail "no upgrade of older versions"
table Upgrade | grep -q "WIX_SAME_VERSION_UPGRADE_DETECTED" || fail "no upgrade of other builds of $version"
table InstallExecuteSequence | grep -q '^RemoveExistingProducts' || fail "RemoveExistingProducts is not scheduled"
table LaunchCondition | grep -q '^NOT WIX_DOWNGRADE_DETECTED' || fail "a newer installed version is not protected"

# 64-bit components only, or Windows reads their registry values from the 32-bit view.
table Component | awk -F'\t' 'int($4 / 256) % 2 == 0 { print $1; bad = 1 } END { exit bad }' >"$work/c32" \
    || fail "32-bit components: $(tr '\n' ' ' <"$work/c32")"

# The registry: answer and news files open with tolvane -d; .key is no type of ours (only a verb
# on it), and nothing goes to the user's part of the registry.
# (awk -v would read the backslashes of registry keys as escapes: ENVIRON does not.)
reg() { table Registry | K="$1" N="${2:-}" awk -F'\t' '$3 == ENVIRON["K"] && $4 == ENVIRON["N"] { print $2 "\t" $5 }'; }
[ "$(reg 'Software\Classes\.3des')" = $'2\tTolvane.Archiv' ] || fail ".3des is not Tolvane.Archiv in HKLM: '$(reg 'Software\Classes\.3des')'"
[ "$(reg 'Software\Classes\Tolvane.Archiv\shell\open\command')" = $'2\t"[#tolvane.exe]" -d "%1"' ] \
    || fail "open command of answer files: '$(reg 'Software\Classes\Tolvane.Archiv\shell\open\command')'"
table Registry | awk -F'\t' 'tolower($3) == "software\\classes\\.key" || index(tolower($3), "software\\classes\\.key\\") == 1' >"$work/keyclaim"
[ ! -s "$work/keyclaim" ] || fail ".key claimed: $(cat "$work/keyclaim")"
table Registry | awk -F'\t' '$3 ~ /^Software\\Classes\\SystemFileAssociations\\\.key\\shell\\[^\\]+\\command$/ && $5 == "\"[#tolvane.exe]\" -k \"%1\""' \
    | grep -q . || fail "no context-menu verb on .key files that imports with tolvane -k"
[ "$(reg 'Software\Classes\Applications\tolvane.exe\shell\open\command')" = $'2\t"[#tolvane.exe]" -k "%1"' ] \
    || fail "no 'Open with' entry that imports with tolvane -k"
table Registry | awk -F'\t' '$2 != 2 { print; bad = 1 } END { exit bad }' >"$work/notlm" \
    || fail "registry values outside HKLM: $(cat "$work/notlm")"
# Nothing of the installer lands in the user's profile: %APPDATA%\Tolvane stays the user's alone.
table Directory | awk -F'\t' '$1 ~ /AppData|Personal|Profile|Desktop/ || $2 ~ /AppData|Personal|Profile/' >"$work/userdirs"
[ ! -s "$work/userdirs" ] || fail "the installer uses folders of the user: $(cat "$work/userdirs")"

# The Start-menu shortcut starts tolvane.exe.
[ "$(table Shortcut | awk -F'\t' '$2 == "ProgramMenuFolder" && $5 == "[#tolvane.exe]" { n++ } END { print n + 0 }')" = 1 ] \
    || fail "no Start-menu shortcut to tolvane.exe: $(table Shortcut)"

# The files: the MSI's and the zip's, unpacked side by side.
msiextract -C "$work/msi" "$msi" >/dev/null
unzip -q "$zip" -d "$work/zip"
[ "$(ls "$work/zip")" = Tolvane ] || fail "the zip holds more than the folder Tolvane: $(ls "$work/zip")"
[ "$(ls "$work/msi")" = Tolvane ] || fail "the MSI installs more than the folder Tolvane: $(ls "$work/msi")"
files() { (cd "$1" && find . -type f | sed 's|^\./||' | LC_ALL=C sort); }
[ -z "$(files "$work/zip" | grep -i 'Tolvane\.installed')" ] || fail "the portable zip holds the marker"
[ -f "$work/msi/Tolvane/Tolvane.installed" ] && [ ! -s "$work/msi/Tolvane/Tolvane.installed" ] \
    || fail "the MSI does not install an empty Tolvane.installed beside tolvane.exe"
[ "$(table File | awk -F'\t' '$1 == "Tolvane.installed" { print $2 }')" = InstalledMarker ] || fail "marker not in the File table"
diff <(files "$work/zip/Tolvane") <(files "$work/msi/Tolvane" | grep -vx Tolvane.installed) \
    || fail "the MSI and the zip hold different files"
diff -r -x Tolvane.installed "$work/zip/Tolvane" "$work/msi/Tolvane" >/dev/null || fail "the MSI and the zip hold different bytes"

for need in tolvane.exe tolvane-cli.exe Ostrandcore.dll platforms/qwindows.dll libcrypto-3-x64.dll libarchive.dll \
    Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll libstdc++-6.dll; do
    [ -f "$work/zip/Tolvane/$need" ] || fail "the portable folder lacks $need"
done
# tolvane.exe is a Windows program (started from the Start menu or a file type, it must open no
# console window); tolvane-cli.exe is a console program.
subsystem() { "$objdump" -p "$work/zip/Tolvane/$1" | sed -n 's/^Subsystem[[:space:]]*[0-9a-f]*[[:space:]]*//p'; }
[ "$(subsystem tolvane.exe)" = "(Windows GUI)" ] || fail "tolvane.exe is no Windows GUI program: $(subsystem tolvane.exe)"
[ "$(subsystem tolvane-cli.exe)" = "(Windows CUI)" ] || fail "tolvane-cli.exe is no console program: $(subsystem tolvane-cli.exe)"
# What only the build and its tests use stays out.
files "$work/zip" | grep -iE '(^|/)(tst_|Qt6Test|openssl\.exe|bsdtar\.exe|libfake_|profile_writer|tolvane-make-icon|ostrand-|qoffscreen|qminimal)' \
    >"$work/extra" && fail "test material in the package: $(tr '\n' ' ' <"$work/extra")"

# Every DLL that a binary imports from the build folder lies beside it in the package; the others
# are Windows' own (build.sh checks them against Wine's system32).
while IFS= read -r binary; do
    while read -r dll; do
        [ -n "$(find "$bin" -maxdepth 1 -iname "$dll" -print -quit)" ] || continue
        [ -n "$(find "$work/zip/Tolvane" -maxdepth 1 -iname "$dll" -print -quit)" ] \
            || fail "${binary#"$work"/zip/Tolvane/} needs $dll, which is not in the package"
    done < <("$objdump" -p "$binary" | sed -n 's/^[[:space:]]*DLL Name: //p')
done < <(find "$work/zip/Tolvane" \( -iname '*.exe' -o -iname '*.dll' \))

# Stripped: no debug sections and no COFF symbol table (its count lies in the COFF header, 16 bytes
# after the PE header's offset, which lies at 0x3c).
symbols() { local pe; pe=$(od -An -tu4 -j60 -N4 "$1" | tr -d ' '); od -An -tu4 -j$((pe + 16)) -N4 "$1" | tr -d ' '; }
while IFS= read -r binary; do
    if "$objdump" -h "$binary" | grep -q '\.debug_'; then fail "${binary##*/} keeps debug sections"; fi
    [ "$(symbols "$binary")" = 0 ] || fail "${binary##*/} keeps $(symbols "$binary") symbols"
done < <(find "$work/zip/Tolvane" \( -iname '*.exe' -o -iname '*.dll' \))

# Our binaries carry the installer's version in their version resource.
for binary in tolvane.exe tolvane-cli.exe Ostrandcore.dll; do
    got=$(python3 "$here/pe_file_version.py" "$work/zip/Tolvane/$binary") || fail "no version resource in $binary"
    [ "$got" = "$version" ] || fail "$binary has the file version $got, the MSI $version"
done

if [ -n "$wineprefix" ] && command -v wine >/dev/null; then
    "$here/windows_package_wine.sh" "$msi" "$zip" "$wineprefix"
else
    echo "windows_package.sh: no install under Wine (no Wine prefix given or no Wine)"
fi
echo "windows_package.sh: $(basename "$msi") and $(basename "$zip") checked"
