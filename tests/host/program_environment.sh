# Sourced by the tests that run the built program in a virtual display: a temporary folder
# ($temp, removed on exit) for its presets and runtime files, the real display instead of Qt's
# offscreen one, and leak reports that know Qt's D-Bus thread (sanitizer builds only).

# Full stacks, so that a leak inside Qt's D-Bus thread is recognised by its library.
export LSAN_OPTIONS="suppressions=$(dirname "${BASH_SOURCE[0]}")/lsan.supp:fast_unwind_on_malloc=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
temp=$(mktemp -d)
trap 'rm -rf "$temp"' EXIT
export APPDATA=$temp/appdata
export XDG_RUNTIME_DIR=$temp/runtime
mkdir -m 0700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM
