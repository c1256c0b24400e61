#!/usr/bin/env bash
# Installs a morvel-ktl Debian package into a scratch root (dpkg --root, never this machine's own
# system) and uses it from there as a user would: the command line prints its version and lists
# the simulated units, the desktop entry's command opens the window with simulated units, with
# the libraries loaded from the package's own folder and no environment variable pointing there.
# Then it purges the package and checks that nothing it installed is left.
#
#   deb_install_test.sh PACKAGE.deb [WORK_DIR]
#
# Exits 0 when all checks pass, 1 with the first failed check.
set -euo pipefail

# -noreset: a client that connects while Xvfb resets after its last client left is dropped.
if [[ -z ${DEB_TEST_DISPLAY_READY:-} ]]; then
    exec xvfb-run -a -s "-screen 0 1600x1200x24 -dpi 96 -nolisten tcp -noreset" \
        env DEB_TEST_DISPLAY_READY=1 "$0" "$@"
fi

(($# >= 1 && $# <= 2)) || {
    echo "usage: deb_install_test.sh PACKAGE.deb [WORK_DIR]" >&2
    exit 1
}
deb=$(realpath -- "$1")
work=$(realpath -m -- "${2:-$(mktemp -d)}")
rm -rf "$work"
mkdir -p "$work/home" "$work/config" "$work/run"
chmod 0700 "$work/run"

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Waits up to 60 s, checking every 100 ms, until the command succeeds.
wait_until() {
    local tries=600
    until "$@"; do
        ((--tries > 0)) || return 1
        sleep 0.1
    done
}

scratch=$work/root
mkdir -p "$scratch/var/lib/dpkg/info" "$scratch/var/lib/dpkg/updates"
touch "$scratch/var/lib/dpkg/status" "$scratch/var/lib/dpkg/available"
# Only dpkg's own database is in the scratch root: its dependencies (Qt, fonts) are this machine's.
scratch_dpkg=(dpkg --root="$scratch" --log="$work/dpkg.log" --force-depends --force-script-chrootless)

version=$(dpkg-deb -f "$deb" Version)
"${scratch_dpkg[@]}" -i "$deb" >"$work/install.log" 2>&1 ||
    { cat "$work/install.log" >&2; fail "dpkg could not install $deb into $scratch"; }
installed=$("${scratch_dpkg[@]}" -L morvel-ktl)

lib=/usr/lib/morvel-ktl
for path in /usr/bin/morvel-ktl /usr/bin/morvel-ktl-cli "$lib/morvel-ktl" "$lib/morvel-ktl-cli" \
    "$lib/libuihost.so" "$lib/libzolt_lib_ktl_app.so" "$lib/data/app.so" \
    /usr/share/applications/com.morvel.ktl.desktop /usr/share/metainfo/com.morvel.ktl.metainfo.xml \
    /usr/share/icons/hicolor/48x48/apps/com.morvel.ktl.png \
    /usr/share/icons/hicolor/256x256/apps/com.morvel.ktl.png \
    /usr/share/man/man1/morvel-ktl.1.gz /usr/share/man/man1/morvel-ktl-cli.1.gz \
    /usr/share/doc/morvel-ktl/copyright /usr/share/doc/morvel-ktl/changelog.gz; do
    grep -qxF "$path" <<<"$installed" || fail "the package does not install $path"
    [[ -e $scratch$path ]] || fail "$path is listed but not in the scratch root"
done

for program in morvel-ktl morvel-ktl-cli; do
    page=$(zcat "$scratch/usr/share/man/man1/$program.1.gz")
    grep -qF ".TH ${program^^} \"1\"" <<<"$page" && grep -qF "\"$program $version\"" <<<"$page" ||
        fail "the manual page of $program has no title for version $version"
    grep -q '^\.SH ENVIRONMENT' <<<"$page" || fail "the manual page of $program has no ENVIRONMENT"
done

# A user's environment: no variable names the package's folder, and the current folder holds no
# device library.
user_env=(env -i "PATH=$scratch/usr/bin:/usr/bin:/bin" "HOME=$work/home"
    "XDG_CONFIG_HOME=$work/config" "XDG_RUNTIME_DIR=$work/run" "DISPLAY=$DISPLAY"
    "XAUTHORITY=${XAUTHORITY:-}"
    KTL_SIMULATION_STEP_MS=20)
cd "$work"

printed=$("${user_env[@]}" morvel-ktl-cli --version) || fail "morvel-ktl-cli --version failed"
[[ $printed == "morvel-ktl-cli $version" ]] ||
    fail "morvel-ktl-cli --version prints '$printed', not the package's version $version"
printed=$("${user_env[@]}" morvel-ktl --version) || fail "morvel-ktl --version failed"
[[ $printed == "morvel-ktl $version" ]] ||
    fail "morvel-ktl --version prints '$printed', not the package's version $version"

units=$("${user_env[@]}" morvel-ktl-cli units --simulate 2>"$work/units.log") ||
    { cat "$work/units.log" >&2; fail "morvel-ktl-cli units --simulate failed"; }
grep -q "Stage Left" <<<"$units" && grep -q "Stage Right" <<<"$units" ||
    fail "morvel-ktl-cli units --simulate does not list the simulated units: $units"

# The desktop entry's command, as a menu starts it.
exec_line=$(sed -n 's/^Exec=//p' "$scratch/usr/share/applications/com.morvel.ktl.desktop")
[[ $exec_line == morvel-ktl ]] || fail "the desktop entry runs '$exec_line', not morvel-ktl"

window_id() {
    xwininfo -root -tree | awk '/"Morvel KTL"/ { print $1 }' | while read -r id; do
        if xwininfo -id "$id" 2>/dev/null | grep -q "Map State: IsViewable"; then
            echo "$id"
            break
        fi
    done
}
is_shown() { [[ -n $(window_id) ]]; }
# The program has loaded the given file of the scratch root.
has_mapped() { grep -qF " $scratch$2" "/proc/$1/maps"; }
is_gone() { ! kill -0 "$1" 2>/dev/null; }
shown_or_gone() { is_shown || is_gone "$1"; }

# Starts the desktop entry's command with simulated units; succeeds when its window shows with
# every library of the package loaded from the scratch root.
start_window() {
    local log=$1 pid path
    "${user_env[@]}" KTL_SIMULATE=1 "$exec_line" >"$log" 2>&1 &
    pid=$!
    if ! wait_until shown_or_gone "$pid" || ! is_shown; then
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
        return 1
    fi
    for path in "$lib/morvel-ktl" "$lib/libuihost.so" "$lib/data/app.so" \
        "$lib/libzolt_lib_ktl_app.so"; do
        wait_until has_mapped "$pid" "$path" || {
            kill "$pid"
            fail "the window shows, but $path of the scratch root is not loaded"
        }
    done
    kill -TERM "$pid"
    wait_until is_gone "$pid" || { kill -KILL "$pid"; fail "the program did not end on SIGTERM"; }
    wait "$pid" 2>/dev/null || true
}

start_window "$work/window.log" ||
    { cat "$work/window.log" >&2; fail "the desktop entry's command shows no window"; }

# The check above can fail: without its application module the program shows no window.
mv "$scratch$lib/data/app.so" "$work/app.so"
if start_window "$work/no-module.log"; then
    fail "a window showed without the application module; the window check proves nothing"
fi
mv "$work/app.so" "$scratch$lib/data/app.so"

# Removal leaves nothing: only dpkg's own database stays in the scratch root.
"${scratch_dpkg[@]}" --purge morvel-ktl >"$work/purge.log" 2>&1 ||
    { cat "$work/purge.log" >&2; fail "dpkg could not purge morvel-ktl"; }
while IFS= read -r path; do
    [[ -z $path || $path == /. ]] && continue
    [[ ! -e $scratch$path && ! -L $scratch$path ]] || fail "$path is left after the purge"
done <<<"$installed"
left=$(cd "$scratch" && find . -mindepth 1 ! -path './var' ! -path './var/lib' \
    ! -path './var/lib/dpkg' ! -path './var/lib/dpkg/*')
[[ -z $left ]] || fail "left in the scratch root after the purge: $left"

echo "deb install: installed, used and purged $deb ($version) in a scratch root"
