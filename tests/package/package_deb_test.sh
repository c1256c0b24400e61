#!/usr/bin/env bash
# Checks what scripts/package-deb refuses before it builds anything, and why: unknown or empty
# arguments and device libraries that the installed programs could not load.
#
#   package_deb_test.sh [WORK_DIR]
#
# Exits 0 when all checks pass, 1 with the failed checks.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
package=$root/scripts/package-deb

work=$(realpath -m -- "${1:-$(mktemp -d)}")
rm -rf "$work"
mkdir -p "$work"
failures=0

fail() {
    echo "FAILED: $*" >&2
    failures=$((failures + 1))
}

le16() {
    # shellcheck disable=SC2059 # the format is the two bytes' escapes
    printf "\\x$(printf %02x $(($1 & 255)))\\x$(printf %02x $(($1 >> 8)))"
}

# An ELF file head: class (1 = 32-bit, 2 = 64-bit), byte order (1 = little-endian), type
# (2 = program, 3 = shared library) and machine (62 = x86-64, 183 = AArch64).
makeElf() {
    local file=$1 class=$2 data=$3 type=$4 machine=$5
    {
        printf '\x7fELF'
        # shellcheck disable=SC2059
        printf "\\x0$class\\x0$data\\x01"
        head -c 9 /dev/zero
        le16 "$type"
        le16 "$machine"
        head -c 44 /dev/zero
    } >"$file"
}

case $(dpkg --print-architecture) in
amd64) machine=62 other=183 ;;
arm64) machine=183 other=62 ;;
*)
    echo "SKIPPED: scripts/package-deb packages for amd64 and arm64 only"
    exit 77
    ;;
esac

makeElf "$work/elf32.so" 1 1 3 "$machine"
makeElf "$work/big-endian.so" 2 2 3 "$machine"
makeElf "$work/other-machine.so" 2 1 3 "$other"
makeElf "$work/program" 2 1 2 "$machine"
head -c 10 "$work/program" >"$work/cut.so"
echo "not a library" >"$work/text.so"
mkdir "$work/folder.so"

# Each case: the expected message, then the arguments.
cases=(
    "unknown argument '--bogus'|--bogus"
    "--out needs a value|--out"
    "--out needs a value, not an empty one|--out="
    "--device-library needs a value, not an empty one|--device-library||--out|$work/out"
    "does not exist|--device-library|$work/missing.so"
    "is not a file|--device-library|$work/folder.so"
    "does not start with the ELF header|--device-library|$work/text.so"
    "its ELF header is cut short|--device-library|$work/cut.so"
    "is not a 64-bit little-endian library|--device-library|$work/elf32.so"
    "is not a 64-bit little-endian library|--device-library=$work/big-endian.so"
    "is built for another processor|--device-library|$work/other-machine.so"
    "is not a shared library (ELF type 2)|--device-library|$work/program"
)
for entry in "${cases[@]}"; do
    IFS='|' read -r -a fields <<<"$entry"
    expected=${fields[0]}
    arguments=("${fields[@]:1}")
    code=0
    output=$("$package" "${arguments[@]}" 2>&1 </dev/null) || code=$?
    if ((code != 1)); then
        fail "package-deb ${arguments[*]}: exit code $code, expected 1"
    elif ! grep -qF -- "$expected" <<<"$output"; then
        fail "package-deb ${arguments[*]}: no '$expected' in: $output"
    elif grep -q "building the release preset" <<<"$output"; then
        fail "package-deb ${arguments[*]}: it started building before refusing"
    fi
done
[[ ! -e $work/out ]] || fail "a refused run made its output folder"

help=$("$package" --help) || fail "--help failed"
grep -q "^usage: scripts/package-deb" <<<"$help" || fail "--help shows no usage: $help"

if ((failures > 0)); then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "package-deb: all refusals checked"
