#!/usr/bin/env bash
# Runs the Windows host's Wine tests, each inside its own Xvfb screen.
#   wine_test.sh prepare PREFIX              makes a fresh Wine prefix for this test run
#   wine_test.sh run PREFIX PROGRAM [ARG...] runs a Windows test program in that prefix (making
#                                            the prefix first when there is none yet)
# Exits 77 (reported as skipped) when Wine or Xvfb is not installed; scripts/setup installs them.
set -euo pipefail

for tool in wine wineserver wineboot xvfb-run; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIPPED: $tool is not installed (scripts/setup installs it)"
        exit 77
    fi
done

# A screen larger than any window the tests make, at a fixed size, whatever DISPLAY says.
# -noreset: a client that connects while Xvfb resets after its last client left is dropped.
if [[ -z ${KTL_WINE_TEST_SCREEN:-} ]]; then
    export KTL_WINE_TEST_SCREEN=1
    exec xvfb-run -a -s "-screen 0 2560x1600x24 -noreset" "$0" "$@"
fi

mode=$1
export WINEPREFIX=$2
shift 2
export WINEDEBUG=-all

# Whatever the test left running goes with the test, and the server is gone before the next test
# starts: a program started while the old server is still going down can fail at once, with no
# output.
trap 'wineserver -k >/dev/null 2>&1 || true; wineserver -w >/dev/null 2>&1 || true' EXIT

prepare_prefix() {
    # The old prefix is moved aside first: a server still shutting down may write into it.
    if [[ -e $WINEPREFIX ]]; then
        wineserver -k >/dev/null 2>&1 || true
        wineserver -w >/dev/null 2>&1 || true
        local old
        old=$(mktemp -d "$WINEPREFIX.old.XXXXXX")
        mv "$WINEPREFIX" "$old/"
        rm -rf "$old" 2>/dev/null || true
    fi
    mkdir -p "$(dirname "$WINEPREFIX")"
    # No Mono or Gecko: nothing here needs them, and their installers would wait for a user.
    WINEDLLOVERRIDES="mscoree,mshtml=" wineboot --init
    # Without a window manager, managed windows wait two seconds for one on every close.
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null
    # Let the server write the registry to disk before the next test starts a new one.
    wineserver -w
}

case $mode in
prepare)
    prepare_prefix
    ;;
run)
    # Listing a test program's cases can come before the test run has prepared the prefix.
    if [[ ! -f $WINEPREFIX/system.reg ]]; then
        mkdir -p "$(dirname "$WINEPREFIX")"
        exec 9>"$WINEPREFIX.lock"
        flock 9
        [[ -f $WINEPREFIX/system.reg ]] || prepare_prefix
        flock -u 9
    fi
    # Wine keeps variables that start with QT_ from Windows programs: they go as KTL_WINE_QT_…,
    # which the test programs' entries put back (tests/support/wine_environment.h).
    while IFS= read -r -d '' entry; do
        [[ $entry == QT_*=* ]] && export "KTL_WINE_$entry"
    done < <(env -0)
    wine "$@"
    ;;
*)
    echo "usage: $0 prepare PREFIX | run PREFIX PROGRAM [ARG...]" >&2
    exit 2
    ;;
esac
