#!/usr/bin/env bash
# The whole Windows program under Wine in an Xvfb screen, from its installation folder:
# - with simulated units MorvelKTL.exe draws the main page (the units' values in the theme's
#   accent colour, nothing in the failure page's red), and closing its window ends it with 0;
# - without the device library it draws the failure page (its red heading, no accent) and says
#   on standard error why start-up stopped.
# The screenshots stay in WORK_DIR to look at.
#
#   whole_program_test.sh PREFIX BIN_DIR WORK_DIR
#
# Exits 77 (skipped) when Wine, Xvfb or ImageMagick is missing; scripts/setup installs them.
set -euo pipefail

for tool in wine wineserver xvfb-run convert import; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIPPED: $tool is not installed (scripts/setup installs it)"
        exit 77
    fi
done

if [[ -z ${KTL_WINE_TEST_SCREEN:-} ]]; then
    export KTL_WINE_TEST_SCREEN=1
    exec xvfb-run -a -s "-screen 0 2560x1600x24" "$0" "$@"
fi

prefix=$1
bin=$(cd "$2" && pwd)
work=$3
export WINEPREFIX=$prefix
export WINEDEBUG=-all
[[ -f $prefix/system.reg ]] || { echo "no Wine prefix at $prefix" >&2; exit 1; }
trap 'wineserver -k >/dev/null 2>&1 || true' EXIT

rm -rf "$work"
mkdir -p "$work/appdata"
work=$(cd "$work" && pwd)
cd "$work"
# Presets go to a folder of this test's own; the library is found beside the program.
export APPDATA="Z:${work//\//\\}\\appdata"
unset KTL_DEVICE_LIBRARY_DIR KTL_SIMULATE

readonly accent='#00D2FF'  # the theme's accent: the units' values on the main page
readonly failure='#FF0000' # the failure page's heading

fail() {
    echo "FAILED: $*" >&2
    exit 1
}

# The number of pixels of a colour in a screenshot.
pixels() {
    convert "$1" -fuzz 8% -fill black +opaque "$2" -fill white -opaque "$2" \
        -format '%[fx:round(mean*w*h)]' info:
}

# Takes screenshots into $1 until one has at least $3 pixels of colour $2, for up to 60 s,
# while the program $4 runs.
wait_for_colour() {
    local shot=$1 colour=$2 least=$3 pid=$4
    for ((i = 0; i < 120; i++)); do
        sleep 0.5
        kill -0 "$pid" 2>/dev/null || return 1
        import -window root "$shot" 2>/dev/null || continue
        (($(pixels "$shot" "$colour") >= least)) && return 0
    done
    return 1
}

# Asks the program's window to close, as its close button does; its exit code goes to $code.
close_and_wait() {
    local pid=$1
    wine taskkill /im MorvelKTL.exe >/dev/null 2>&1 || true
    for ((i = 0; i < 60; i++)); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.5
    done
    kill -0 "$pid" 2>/dev/null && fail "the program did not end after its window was closed"
    code=0
    wait "$pid" || code=$?
}

echo "the program with simulated units"
KTL_SIMULATE=1 wine "$bin/MorvelKTL.exe" >main.out 2>main.err &
pid=$!
wait_for_colour main.png "$accent" 500 "$pid" ||
    fail "the main page with the simulated units was not drawn (see $work/main.png, main.err)"
(($(pixels main.png "$failure") == 0)) || fail "the failure page's red is on the screen (main.png)"
close_and_wait "$pid"
[[ $code == 0 ]] || fail "closing the window ended the program with exit code $code"

echo "the program without the device library"
mkdir nolib
cp -r "$bin"/. nolib/
rm -f nolib/zolt_lib_ktl_app.dll
wine nolib/MorvelKTL.exe >nolib.out 2>nolib.err &
pid=$!
wait_for_colour nolib.png "$failure" 200 "$pid" ||
    fail "the failure page was not drawn (see $work/nolib.png, nolib.err)"
(($(pixels nolib.png "$accent") == 0)) || fail "the main page's accent is on the screen (nolib.png)"
grep -q 'KTL: starting up (opening and starting the device library) failed: library-load: ' \
    nolib.err || fail "standard error does not say why start-up stopped (nolib.err)"
close_and_wait "$pid"
echo "passed"
