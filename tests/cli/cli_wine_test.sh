#!/usr/bin/env bash
# morvel-ktl-cli.exe of the Windows build under Wine, from the program folder as installed: it
# lists the simulated units, writes both and waits for their confirmations, and ends with the
# exit codes a script relies on.
#
#   cli_wine_test.sh WINE_RUN BIN_DIR
#
# WINE_RUN is the build's wine_run.sh, which runs a program in the test run's Wine prefix.
set -euo pipefail

run=$1
cli=$2/morvel-ktl-cli.exe
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export KTL_SIMULATION_STEP_MS=1
export APPDATA="Z:${work//\//\\}"
unset KTL_DEVICE_LIBRARY_DIR KTL_SIMULATE

fail() {
    echo "FAILED: $*" >&2
    exit 1
}

# Runs the program; its output without the console's carriage returns goes to $out, its exit
# code to $code.
cli() {
    set +e
    out=$("$run" "$cli" "$@" 2>"$work/err" | tr -d '\r'; exit "${PIPESTATUS[0]}")
    code=$?
    set -e
}

cli units --simulate --json
[[ $code == 0 ]] || fail "units ended with $code: $(cat "$work/err")"
grep -q '"uuid": "KTL-0001-A"' <<<"$out" && grep -q '"uuid": "KTL-0002-B"' <<<"$out" ||
    fail "units did not list both simulated units: $out"

cli write --all --simulate --set delayMs=25
[[ $code == 0 ]] || fail "write ended with $code: $(cat "$work/err")"
grep -qx 'Stage Left: saved and confirmed' <<<"$out" &&
    grep -qx 'Stage Right: saved and confirmed' <<<"$out" ||
    fail "write did not confirm both units: $out"

cli read Nobody --simulate
[[ $code == 2 ]] || fail "an unknown unit ended with $code, not 2"
grep -q 'No connected unit is "Nobody"' "$work/err" || fail "no reason given: $(cat "$work/err")"
echo "morvel-ktl-cli.exe: units, write and a usage error as expected"
