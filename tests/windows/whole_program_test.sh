#!/usr/bin/env bash
# The whole Windows program under Wine in an Xvfb screen, from its installation folder:
# - with simulated units MorvelKTL.exe draws the main page with the units connected (values in
#   the theme's accent colour, and no red: the connection dot is red only while no unit is
#   connected), and closing its window ends it with 0;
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

# -noreset: a client that connects while Xvfb resets after its last client left is dropped.
if [[ -z ${KTL_WINE_TEST_SCREEN:-} ]]; then
    export KTL_WINE_TEST_SCREEN=1
    exec xvfb-run -a -s "-screen 0 2560x1600x24 -noreset" "$0" "$@"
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

readonly accent='#00D2FF' # the theme's accent: the values on the main page
readonly red='#FF0000'    # the failure page's heading; the dot of "Disconnected"

fail() {
    echo "FAILED: $*" >&2
    exit 1
}

# The number of pixels of a colour in a screenshot.
pixels() {
    convert "$1" -fuzz 8% -fill black +opaque "$2" -fill white -opaque "$2" \
        -format '%[fx:round(mean*w*h)]' info:
}

# Takes screenshots into $1 while the program $2 runs, for up to 60 s, until one shows the page
# $3: "main" (at least 500 accent pixels and no red) or "failure" (at least 200 red pixels and
# no accent).
wait_for_page() {
    local shot=$1 pid=$2 page=$3 accented reds
    for ((i = 0; i < 120; i++)); do
        sleep 0.5
        kill -0 "$pid" 2>/dev/null || return 1
        import -window root "$shot" 2>/dev/null || continue
        accented=$(pixels "$shot" "$accent")
        reds=$(pixels "$shot" "$red")
        case $page in
        main) ((accented >= 500 && reds == 0)) && return 0 ;;
        failure) ((reds >= 200 && accented == 0)) && return 0 ;;
        esac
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
wait_for_page main.png "$pid" main ||
    fail "the main page with the simulated units connected was not drawn (see $work/main.png)"
close_and_wait "$pid"
[[ $code == 0 ]] || fail "closing the window ended the program with exit code $code"

echo "the program without the device library"
mkdir nolib
cp -r "$bin"/. nolib/
rm -f nolib/zolt_lib_ktl_app.dll
wine nolib/MorvelKTL.exe >nolib.out 2>nolib.err &
pid=$!
wait_for_page nolib.png "$pid" failure ||
    fail "the failure page was not drawn (see $work/nolib.png, nolib.err)"
grep -q 'KTL: starting up (opening and starting the device library) failed: library-load: ' \
    nolib.err || fail "standard error does not say why start-up stopped (nolib.err)"
close_and_wait "$pid"
echo "passed"
