#!/usr/bin/env bash
# Checks scripts/package-windows on small made-up program folders (no Wine needed): what it
# refuses and why, the loud warning when it ships the stand-in device library, the setup's file
# name, and that it changes nothing in the program folder and leaves no temporary files.
#
#   package_windows_test.sh [WORK_DIR]
#
# Exits 0 when all checks pass, 1 with the failed check, 77 (skipped) without makensis.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
package=$root/scripts/package-windows

for tool in makensis iconv; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIPPED: $tool is not installed (scripts/package-windows installs makensis)"
        exit 77
    fi
done

work=$(realpath -m -- "${1:-$(mktemp -d)}")
rm -rf "$work"
mkdir -p "$work"
export TMPDIR=$work/tmp
mkdir "$TMPDIR"
failures=0

fail() {
    echo "FAILED: $*" >&2
    failures=$((failures + 1))
}

le16() {
    # shellcheck disable=SC2059 # the format is the two bytes' escapes
    printf "\\x$(printf %02x $(($1 & 255)))\\x$(printf %02x $(($1 >> 8)))"
}

# A PE file head with the given machine and characteristics, as the packaging reads it.
makePe() {
    {
        printf 'MZ'
        head -c 58 /dev/zero
        printf '\x40\0\0\0' # the PE header's offset: 64
        printf 'PE\0\0'
        le16 "$2"
        head -c 16 /dev/zero
        le16 "$3"
        head -c 200 /dev/zero
    } >"$1"
}

# A stand-in for MorvelKTL.exe that carries VERSION as UTF-16 text, as its version resource does.
makeProgram() {
    {
        printf 'MZ\0\0'
        printf '%s' "$2" | iconv -f ASCII -t UTF-16LE
        printf '\0\0'
    } >"$1"
}

version=$(sed -n 's/^#define KTL_VERSION_TEXT "\([^"]*\)".*/\1/p' \
    "$root/host/windows/resources/MorvelKTL.rc")

# Program folders.
good=$work/bins/good
mkdir -p "$good/data/uihost_assets" "$good/testlibs/mismatch" "$good/platforms"
makeProgram "$good/MorvelKTL.exe" "$version"
makePe "$good/zolt_lib_ktl_app.dll" 0x8664 0x2022
makePe "$good/platforms/qwindows.dll" 0x8664 0x2022
echo module >"$good/data/app.so"
cp "$good/zolt_lib_ktl_app.dll" "$good/testlibs/mismatch/"
touch "$good/libuihost.dll.a" "$good/LastTest.log"

no_library=$work/bins/no_library
cp -r "$good" "$no_library"
rm "$no_library/zolt_lib_ktl_app.dll"

no_program=$work/bins/no_program
cp -r "$good" "$no_program"
rm "$no_program/MorvelKTL.exe"

other_version=$work/bins/other_version
cp -r "$good" "$other_version"
makeProgram "$other_version/MorvelKTL.exe" "0.9.0+1"

bad_name=$work/bins/bad_name
cp -r "$good" "$bad_name"
touch "$bad_name/data/what?.txt"

case_twins=$work/bins/case_twins
cp -r "$good" "$case_twins"
touch "$case_twins/data/Readme.txt" "$case_twins/data/README.txt"

# Device libraries.
libs=$work/libs
mkdir -p "$libs/folder.dll"
makePe "$libs/x64.dll" 0x8664 0x2022
makePe "$libs/x86.dll" 0x014c 0x2102
makePe "$libs/program.exe" 0x8664 0x0022
echo "not a library" >"$libs/text.dll"
printf 'MZ' >"$libs/mz_only.dll"
{
    printf 'MZ'
    head -c 58 /dev/zero
    printf '\xff\xff\0\0'
} >"$libs/cut_short.dll"

# Runs the packaging; its output goes to $out, $stdout and $stderr.
run() {
    out=$work/out/$1
    shift
    stdout=$work/stdout stderr=$work/stderr
    rm -rf "$out"
    code=0
    "$package" --out "$out" "$@" >"$stdout" 2>"$stderr" || code=$?
}

# Refused: the arguments, and a text the error must contain. Nothing may be made.
while IFS='|' read -r label arguments expected; do
    # shellcheck disable=SC2086 # the arguments are split on purpose
    run refused $arguments
    if ((code == 0)); then
        fail "$label: accepted; expected an error with '$expected'"
    elif ! grep -qF -- "$expected" "$stderr"; then
        fail "$label: the error does not say '$expected': $(cat "$stderr")"
    elif [[ -n $(find "$out" -name '*.exe' 2>/dev/null) ]]; then
        fail "$label: a setup program was made although it failed"
    fi
done <<EOF
no program folder|--bin $work/bins/none|no program folder at
folder without the program|--bin $no_program|has no MorvelKTL.exe
no device library at all|--bin $no_library|--device-library PATH
program of another version|--bin $other_version|does not carry the version $version
name Windows cannot hold|--bin $bad_name|cannot hold
names that differ only in case|--bin $case_twins|differ only in case
missing device library|--bin $good --device-library $libs/none.dll|does not exist
folder as device library|--bin $good --device-library $libs/folder.dll|is not a file
text file as device library|--bin $good --device-library $libs/text.dll|MZ header
MZ without a PE header|--bin $good --device-library $libs/mz_only.dll|no PE header
PE header offset past the end|--bin $good --device-library $libs/cut_short.dll|no PE header
32-bit device library|--bin $good --device-library $libs/x86.dll|not a 64-bit (x64) DLL
program as device library|--bin $good --device-library $libs/program.exe|not a DLL
empty value|--bin $good --device-library=|needs a value
value missing|--bin $good --device-library|needs a value
unknown argument|--bin $good --compress|unknown argument
EOF

# Made: with the stand-in (loudly) and with a device library given (quietly).
before=$(cd "$work/bins" && find . -printf '%P %s %T@\n' | sort && find . -type f -exec sha256sum {} + | sort)
setup_name=MorvelKTL-${version//+/.}-setup.exe
while IFS='|' read -r label arguments warned; do
    # shellcheck disable=SC2086 # the arguments are split on purpose
    run made $arguments
    if ((code != 0)); then
        fail "$label: failed: $(cat "$stderr")"
        continue
    fi
    [[ $(cat "$stdout") == "$out/$setup_name" ]] ||
        fail "$label: printed '$(cat "$stdout")', expected the setup's path $out/$setup_name"
    [[ $(head -c 2 "$out/$setup_name" 2>/dev/null) == MZ ]] || fail "$label: no setup program $setup_name"
    [[ $(find "$out" -mindepth 1 -printf '%P\n') == "$setup_name" ]] ||
        fail "$label: $out holds more than the setup: $(ls -A "$out")"
    warnings=$(grep -c 'WARNING.*STAND-IN\|WARNING.*only simulates\|WARNING.*--device-library' \
        "$stderr" || true)
    if [[ $warned == yes ]] && ((warnings < 3)); then
        fail "$label: no clear warning about the stand-in device library: $(cat "$stderr")"
    elif [[ $warned == no ]] && ((warnings > 0)); then
        fail "$label: warned about the stand-in although a device library was given"
    fi
    grep -q 'not packaged (test-only):.*LastTest.log' "$stderr" ||
        fail "$label: does not say that the test-only files are left out: $(cat "$stderr")"
done <<EOF
stand-in device library|--bin $good|yes
device library given|--bin $no_library --device-library $libs/x64.dll|no
given over the stand-in|--bin $good --device-library=$libs/x64.dll|no
EOF
after=$(cd "$work/bins" && find . -printf '%P %s %T@\n' | sort && find . -type f -exec sha256sum {} + | sort)
[[ $before == "$after" ]] || fail "the packaging changed a program folder"
[[ -z $(ls -A "$TMPDIR") ]] || fail "temporary files were left behind: $(ls -A "$TMPDIR")"

if ((failures > 0)); then
    echo "$failures check(s) failed" >&2
    exit 1
fi
rm -rf "$work"
echo "passed"
