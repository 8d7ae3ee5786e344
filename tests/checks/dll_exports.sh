#!/usr/bin/env bash
# The packing library's DLL exports exactly Pack and UnPack, by these names (no decoration, no
# ordinals only): what Tolvane looks up with GetProcAddress, and nothing else.
#   dll_exports.sh OBJDUMP DLL
set -euo pipefail
objdump=$1
dll=$2
# The export table lists "[Ordinal/Name Pointer] Table" rows as "[   n] Name".
names=$("$objdump" -p "$dll" | sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' |
  sed -n 's/^[[:space:]]*\[[[:space:]]*[0-9]*\][[:space:]]*//p' | sort | tr '\n' ' ')
if [ "$names" != "Pack UnPack " ]; then
  echo "dll_exports: $dll exports [$names], expected [Pack UnPack ]" >&2
  exit 1
fi
echo "dll_exports: $dll exports Pack and UnPack"
