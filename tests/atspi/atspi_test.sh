#!/usr/bin/env bash
# Runs one check of atspi_check.py against morvel-ktl under a virtual display, on a session bus
# of its own with the accessibility bus that a screen reader would use. Ends with 77 (skipped)
# only when one of the tools is missing.
# Usage: atspi_test.sh <check> <morvel-ktl> <x11_close_window>
set -euo pipefail

skip() {
    echo "SKIPPED: $*" >&2
    exit 77
}

if [[ -z ${ATSPI_TEST_SESSION_READY:-} ]]; then
    for tool in xvfb-run dbus-run-session xwininfo xdotool; do
        command -v "$tool" >/dev/null || skip "$tool is not installed"
    done
    # Debian's own interpreter carries the GObject bindings; another python3 on the path may not.
    python=
    for candidate in /usr/bin/python3 "$(command -v python3 || true)"; do
        if [[ -x $candidate ]] && "$candidate" -c \
            "import gi; gi.require_version('Atspi', '2.0'); from gi.repository import Atspi" \
            2>/dev/null; then
            python=$candidate
            break
        fi
    done
    [[ -n $python ]] || skip "python3 with the AT-SPI bindings (python3-gi, gir1.2-atspi-2.0) is missing"
    [[ -x /usr/libexec/at-spi-bus-launcher ]] || skip "the accessibility bus (at-spi2-core) is missing"
    # -noreset: a client that connects while Xvfb resets after its last client left is dropped.
    exec xvfb-run -a -s "-screen 0 1600x1200x24 -dpi 96 -nolisten tcp -noreset" \
        dbus-run-session -- env ATSPI_TEST_SESSION_READY=1 ATSPI_TEST_PYTHON="$python" \
        "$0" "$@"
fi

here=$(dirname "$(realpath "${BASH_SOURCE[0]}")")
program=$(realpath "$2")
source "$here/../host/program_environment.sh"
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
export KTL_SIMULATE=1
export KTL_DEVICE_LIBRARY_DIR=${program%/*}
export KTL_SIMULATION_STEP_MS=50

cd "$temp"
exec "$ATSPI_TEST_PYTHON" -W ignore::DeprecationWarning "$here/atspi_check.py" "$1" "$program" \
    "$(realpath "$3")"
