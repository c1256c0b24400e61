#!/usr/bin/env bash
# morvel-ktl under a virtual display, as a user runs it: its window appears titled "Morvel KTL"
# with 1100 x 900 pixels at 96 DPI and closing it ends the program with 0; without a device
# library the window still appears (with the failure page); without its application module the
# program ends with 1 and shows no window. On a screen too small for it (1280 x 720, and 1600 x
# 1200 at scale 2), the window opens inside the screen, as large as the screen lets it.
# Usage: host_program_test.sh <morvel-ktl> <x11_close_window>
set -euo pipefail

# -noreset: by default Xvfb resets when its last client disconnects, and a client that connects
# during that reset is dropped ("could not connect to display"). The checks below connect and
# disconnect every 50 ms while the program starts, so without it the program's own connection
# can fall into such a reset.
if [[ -z ${HOST_TEST_DISPLAY_READY:-} ]]; then
    exec xvfb-run -a -s "-screen 0 2560x1600x24 -dpi 96 -nolisten tcp -noreset" \
        env HOST_TEST_DISPLAY_READY=1 "$0" "$@"
fi

here=$(dirname "$(realpath "${BASH_SOURCE[0]}")")
program=$(realpath "$1")
closer=$(realpath "$2")
bin=$(dirname "$program")

source "$here/program_environment.sh"

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Waits up to 60 s, checking every 50 ms, until the command succeeds.
wait_until() {
    local tries=1200
    until "$@"; do
        ((--tries > 0)) || return 1
        sleep 0.05
    done
}

window_id() { xwininfo -root -tree | awk '/"Morvel KTL"/ { print $1; exit }'; }
has_window() { [[ -n $(window_id) ]]; }
is_shown() {
    local id
    id=$(window_id)
    [[ -n $id ]] && xwininfo -id "$id" 2>/dev/null | grep -q "Map State: IsViewable"
}
is_gone() { ! kill -0 "$1" 2>/dev/null; }

# Runs a command in a folder in the background, waits for its window, checks the window's
# size and that it is inside the screen, closes it and expects exit code 0.
# Usage: run_and_close <log> <folder> <width>x<height> <command...>
run_and_close() {
    local log=$1 folder=$2 width=${3%x*} height=${3#*x} pid id info code screen x y
    shift 3
    (cd "$folder" && exec "$@") >"$log" 2>&1 &
    pid=$!
    # Qt may create and replace native windows before the one it shows, so wait for a window of
    # that title that is mapped.
    wait_until is_shown || { cat "$log" >&2; fail "no shown window titled \"Morvel KTL\""; }
    id=$(window_id)
    info=$(xwininfo -id "$id")
    grep -q "Width: $width$" <<<"$info" || fail "window width, expected $width: $info"
    grep -q "Height: $height$" <<<"$info" || fail "window height, expected $height: $info"
    grep -q "Map State: IsViewable" <<<"$info" || fail "window not shown: $info"
    screen=$(xdpyinfo | awk '/dimensions:/ { print $2 }')
    x=$(awk '/Absolute upper-left X:/ { print $4 }' <<<"$info")
    y=$(awk '/Absolute upper-left Y:/ { print $4 }' <<<"$info")
    ((x >= 0 && y >= 0 && x + width <= ${screen%x*} && y + height <= ${screen#*x})) ||
        fail "the window at $x,$y reaches out of the $screen screen"
    "$closer" "$id"
    wait_until is_gone "$pid" || { kill "$pid"; fail "the program did not end after closing"; }
    code=0
    wait "$pid" || code=$?
    [[ $code -eq 0 ]] || { cat "$log" >&2; fail "exit code $code after closing, expected 0"; }
}

grep -q "resolution: *96x96 dots per inch" <<<"$(xdpyinfo)" || fail "the display is not at 96 DPI"

# Inside a smaller screen of its own (see the end): only the window's fit is checked.
if [[ -n ${HOST_TEST_FIT:-} ]]; then
    run_and_close "$temp/fit.log" "$temp" "$HOST_TEST_FIT" \
        env KTL_SIMULATE=1 KTL_DEVICE_LIBRARY_DIR="$bin" "$program"
    exit 0
fi

# --help and --version answer without a window; output that cannot be written is a failure.
[[ $(DISPLAY= "$program" --version) == "morvel-ktl "* ]] || fail "--version does not name the program"
DISPLAY= "$program" --help | grep -q "^Usage: morvel-ktl" || fail "--help shows no usage"
for option in --version --help; do
    code=0
    message=$(DISPLAY= "$program" "$option" 2>&1 >/dev/full) || code=$?
    [[ $code -eq 1 && $message == "The output could not be written: "* ]] ||
        fail "$option into a full device: exit code $code, message '$message'"
done

# From the build tree, with simulated units.
run_and_close "$temp/simulated.log" "$temp" 1100x900 \
    env KTL_SIMULATE=1 KTL_DEVICE_LIBRARY_DIR="$bin" "$program"

# A copy without the device library: the window shows why it could not start.
mkdir -p "$temp/nolib/data"
cp "$program" "$bin/libuihost.so" "$temp/nolib/"
cp "$bin/data/app.so" "$temp/nolib/data/"
run_and_close "$temp/nolib.log" "$temp/nolib" 1100x900 env -u KTL_DEVICE_LIBRARY_DIR ./morvel-ktl
grep -q "KTL: starting up (opening and starting the device library) failed" "$temp/nolib.log" ||
    fail "no start-up failure reported: $(cat "$temp/nolib.log")"

# A copy without its application module: exit code 1, no window.
mkdir -p "$temp/bare"
cp "$program" "$bin/libuihost.so" "$temp/bare/"
code=0
timeout 60 "$temp/bare/morvel-ktl" >"$temp/bare.log" 2>&1 || code=$?
[[ $code -eq 1 ]] || fail "exit code $code without data/app.so, expected 1"
grep -q "data/app.so does not exist" "$temp/bare.log" || fail "reason: $(cat "$temp/bare.log")"
! has_window || fail "a window was left behind"

# Screens too small for the window: it keeps its width where that fits and is as tall as the
# screen (no panels here, so the work area is the whole screen); at scale 2, 1600 x 1200 is 800 x
# 600 logical pixels, which the window fills; at 150 % a laptop's 1366 x 768 is 910.67 x 512,
# and the window a logical pixel less than that, so that rounded it stays inside.
for fit in "1280x720 1 1100x720" "1600x1200 2 1600x1200" "1366x768 1.5 1365x767"; do
    read -r screen scale expected <<<"$fit"
    HOST_TEST_FIT=$expected xvfb-run -a -s "-screen 0 ${screen}x24 -dpi 96 -nolisten tcp -noreset" \
        env HOST_TEST_DISPLAY_READY=1 QT_SCALE_FACTOR="$scale" "$0" "$program" "$closer" ||
        fail "the window does not fit a $screen screen at scale $scale"
done

echo "morvel-ktl: window, close, failure page, missing module and small screens all as expected"
