#!/usr/bin/env bash
# Checks a Morvel KTL setup program under Wine, in a fresh Wine prefix inside an Xvfb screen:
# a silent install puts the program folder, the uninstall entry and the Start-menu shortcut in
# place; the installed program starts with simulated units and shows its window, and closing it
# ends it with exit code 0; a silent uninstall removes all of it. Then, in a folder of the user's
# choice that already holds a file of theirs, installing twice (an update over the installed copy)
# and uninstalling leave exactly that file.
#
#   installer_test.sh [--bin DIR] [--device-library FILE] [--work DIR] SETUP_EXE
#
#   --bin DIR              the program folder the setup was made from: every installed file must
#                          be the same as there, and data/app.so must be installed when it is there
#   --device-library FILE  the device library given when packaging (else the one in --bin)
#   --work DIR             where the Wine prefix goes (default: installer-test beside SETUP_EXE)
#
# Exits 0 when all checks pass, 1 with the failed check, 77 (skipped) when Wine, Xvfb or the
# NSIS compiler is missing.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

for tool in wine wineserver wineboot xvfb-run xwininfo makensis; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIPPED: $tool is not installed (scripts/setup and scripts/package-windows install it)"
        exit 77
    fi
done

fail() {
    echo "FAILED: $*" >&2
    exit 1
}

bin=
device_library=
work=
setup=
while (($# > 0)); do
    case $1 in
    --bin | --device-library | --work)
        (($# >= 2)) || fail "$1 needs a value"
        case $1 in
        --bin) bin=$(realpath -- "$2") ;;
        --device-library) device_library=$(realpath -- "$2") ;;
        --work) work=$(realpath -m -- "$2") ;;
        esac
        shift 2
        ;;
    -*) fail "unknown option $1" ;;
    *)
        [[ -z $setup ]] || fail "more than one setup program given"
        setup=$(realpath -m -- "$1")
        shift
        ;;
    esac
done
[[ -n $setup ]] || fail "usage: $0 [--bin DIR] [--device-library FILE] [--work DIR] SETUP_EXE"
[[ -f $setup ]] || fail "no setup program at $setup (make it with scripts/package-windows)"
work=${work:-$(dirname "$setup")/installer-test}

# A screen larger than the program's window, at a fixed size, whatever DISPLAY says.
# -noreset: a client that connects while Xvfb resets after its last client left is dropped.
if [[ -z ${KTL_INSTALLER_TEST_SCREEN:-} ]]; then
    export KTL_INSTALLER_TEST_SCREEN=1
    exec xvfb-run -a -s "-screen 0 2560x1600x24 -noreset" "$0" ${bin:+--bin "$bin"} \
        ${device_library:+--device-library "$device_library"} --work "$work" "$setup"
fi

started=$SECONDS
export WINEPREFIX=$work/wine-prefix
export WINEDEBUG=-all
# No Mono or Gecko (their installers would wait for a user), and no menu entries or file
# associations written into the real home folder for the shortcut the setup makes.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export XDG_DATA_HOME=$work/xdg-data XDG_CONFIG_HOME=$work/xdg-config
unset KTL_DEVICE_LIBRARY_DIR
trap 'wineserver -k >/dev/null 2>&1 || true' EXIT

rc=$root/host/windows/resources/MorvelKTL.rc
version_text=$(sed -n 's/^#define KTL_VERSION_TEXT "\([^"]*\)".*/\1/p' "$rc")
[[ -n $version_text ]] || fail "cannot read the version from $rc"

key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\MorvelKTL'
drive_c=$WINEPREFIX/drive_c
shortcut=$drive_c/ProgramData/Microsoft/Windows/Start\ Menu/Programs/Morvel\ KTL.lnk

step() {
    echo "[$((SECONDS - started)) s] $*"
}

# Reads every value of the uninstall key in the 64-bit registry view into $values, in one Wine
# start: each start of a Wine program is a chance for it to meet a server on its way down.
readUninstallValues() {
    values=$(wine reg query "$key" /reg:64 2>/dev/null | tr -d '\r') ||
        fail "no uninstall key $key in the 64-bit registry view"
}

# Prints the value NAME of what readUninstallValues read, or fails.
registryValue() {
    grep -q "^ *$1 \{4\}REG_" <<<"$values" || fail "the uninstall key has no value $1"
    sed -n "s/^ *$1 \{4\}REG_[A-Z_]* \{4\}//p" <<<"$values"
}

keyExists() {
    wine reg query "$key" "$@" >/dev/null 2>&1
}

# Waits up to SECONDS for COMMAND to succeed.
waitFor() {
    local limit=$1 deadline
    shift
    deadline=$((SECONDS + limit))
    until "$@"; do
        ((SECONDS < deadline)) || return 1
        sleep 0.5
    done
}

# Runs the setup silently (extra arguments such as /D=folder go to it) and checks its exit code.
install() {
    local code=0
    wine "$setup" /S "$@" || code=$?
    ((code == 0)) || fail "the silent install ended with exit code $code"
}

# Runs the uninstaller of the installation in DIR silently. It copies itself to a temporary folder,
# starts that copy and returns at once; the copy's work is done once every Wine process has ended.
uninstall() {
    local dir=$1 code=0
    wine "$dir/Uninstall.exe" /S || code=$?
    ((code == 0)) || fail "the silent uninstall ended with exit code $code"
    # shellcheck disable=SC2016 # the inner shell expands $1
    waitFor 180 bash -c '! [[ -e $1 ]] || [[ -z $(find "$1" -name Uninstall.exe) ]]' _ "$dir" ||
        fail "the uninstaller did not finish within 180 s"
    timeout 120 wineserver -w || fail "Wine processes still run 120 s after the uninstall"
}

# --- Fresh prefix ----------------------------------------------------------------------------------

step "preparing a fresh Wine prefix in $WINEPREFIX"
rm -rf "$work"
mkdir -p "$work"
wineboot --init
# Without a window manager, managed windows wait two seconds for one on every close.
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null
wineserver -w

# --- Install ---------------------------------------------------------------------------------------

step "installing $(basename "$setup") silently"
install
install_dir=$drive_c/Program\ Files/Morvel/KTL
win_install_dir='C:\Program Files\Morvel\KTL'
[[ -d $install_dir ]] || fail "nothing was installed in $win_install_dir"

for file in MorvelKTL.exe morvel-ktl-cli.exe zolt_lib_ktl_app.dll Uninstall.exe; do
    [[ -f $install_dir/$file ]] || fail "$file was not installed"
done
if [[ -n $device_library ]]; then
    cmp -s "$device_library" "$install_dir/zolt_lib_ktl_app.dll" ||
        fail "the installed zolt_lib_ktl_app.dll is not the device library given ($device_library)"
fi
if [[ -n $bin ]]; then
    [[ ! -f $bin/data/app.so || -f $install_dir/data/app.so ]] || fail "data\\app.so was not installed"
    while IFS= read -r -d '' file; do
        case $file in
        Uninstall.exe) continue ;;
        zolt_lib_ktl_app.dll) [[ -n $device_library ]] && continue ;;
        esac
        cmp -s "$bin/$file" "$install_dir/$file" ||
            fail "the installed $file is not the same as $bin/$file"
    done < <(cd "$install_dir" && find . -type f -printf '%P\0')
    leftovers=$(cd "$install_dir" && find . \( -iname testlibs -o -iname '*.a' -o -iname '*.log' \
        -o -iname '*_tests.exe' \) -printf '%P ')
    [[ -z $leftovers ]] || fail "test-only files were installed: $leftovers"
    # Empty folders of the program folder are installed too.
    while IFS= read -r -d '' folder; do
        [[ -d $install_dir/$folder ]] || fail "the folder $folder was not installed"
    done < <(cd "$bin" && find . -mindepth 1 -type d -empty -not -path './testlibs*' -printf '%P\0')
fi

step "checking the uninstall entry and the Start-menu shortcut"
keyExists /reg:64 || fail "no uninstall key $key in the 64-bit registry view"
! keyExists /reg:32 || fail "the uninstall key is (also) in the 32-bit registry view"
readUninstallValues
while IFS='|' read -r name expected; do
    actual=$(registryValue "$name")
    [[ $actual == "$expected" ]] || fail "uninstall key: $name is '$actual', expected '$expected'"
done <<EOF
DisplayName|Morvel KTL
DisplayVersion|$version_text
Publisher|Morvel
DisplayIcon|$win_install_dir\\MorvelKTL.exe,0
InstallLocation|$win_install_dir
UninstallString|"$win_install_dir\\Uninstall.exe"
QuietUninstallString|"$win_install_dir\\Uninstall.exe" /S
NoModify|0x1
NoRepair|0x1
EOF
size=$(registryValue EstimatedSize)
installed_kb=$(du -sk --apparent-size "$install_dir" | cut -f1)
# Within a tenth of what is on disk (the uninstaller is not counted).
((size > 0 && size * 10 >= installed_kb * 9 && size <= installed_kb)) ||
    fail "uninstall key: EstimatedSize is $size KiB for $installed_kb KiB installed"

[[ -f $shortcut ]] || fail "no Start-menu shortcut 'Morvel KTL'"
strings -el "$shortcut" | grep -qiF "$win_install_dir\\MorvelKTL.exe" ||
    fail "the Start-menu shortcut does not point to $win_install_dir\\MorvelKTL.exe"

# --- Start the installed program -------------------------------------------------------------------

# The X window of the program's main window once it is shown (mapped), if any.
shownWindow() {
    local id
    for id in $(xwininfo -root -tree | sed -n 's/^ *\(0x[0-9a-f]*\) "Morvel KTL": .*/\1/p'); do
        if xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable'; then
            echo "$id"
            return 0
        fi
    done
    return 1
}

processEnded() {
    ! kill -0 "$1" 2>/dev/null
}

step "starting the installed MorvelKTL.exe with simulated units"
mkdir -p "$work/cwd"
(cd "$work/cwd" && KTL_SIMULATE=1 exec wine "$install_dir/MorvelKTL.exe") &
program=$!
waitFor 120 bash -c "$(declare -f shownWindow); shownWindow >/dev/null || ! kill -0 $program" ||
    fail "the installed program showed no window 'Morvel KTL' within 120 s"
if processEnded "$program"; then
    code=0
    wait "$program" || code=$?
    fail "the installed program ended with exit code $code before it showed its window"
fi
step "its window is shown ($(shownWindow)); closing it"
# Without /f taskkill asks the program's windows to close, as their close button does.
wine taskkill /im MorvelKTL.exe >/dev/null || fail "taskkill could not ask the program to close"
waitFor 60 processEnded "$program" || fail "the program did not end within 60 s of closing its window"
code=0
wait "$program" || code=$?
((code == 0)) || fail "the program ended with exit code $code after its window was closed"

# --- Uninstall -------------------------------------------------------------------------------------

step "uninstalling silently"
uninstall "$install_dir"
[[ ! -e $install_dir ]] || fail "the uninstall left $win_install_dir: $(ls -A "$install_dir")"
[[ ! -e $drive_c/Program\ Files/Morvel ]] || fail "the uninstall left the empty Morvel folder"
! keyExists || fail "the uninstall left the uninstall key"
[[ ! -e $shortcut ]] || fail "the uninstall left the Start-menu shortcut"

# --- A folder of the user's choice, updated once ---------------------------------------------------

own_dir=$drive_c/Tools/KTL
step "installing twice into C:\\Tools\\KTL, which holds a file of the user's"
mkdir -p "$own_dir"
echo "the user's notes" >"$own_dir/notes.txt"
# The setup takes /D= only unquoted, and Wine quotes an argument with a space: a folder without one.
install '/D=C:\Tools\KTL'
install
readUninstallValues
[[ $(registryValue InstallLocation) == 'C:\Tools\KTL' ]] ||
    fail "the update did not stay in the installed folder C:\\Tools\\KTL"
[[ ! -e $drive_c/Program\ Files/Morvel ]] || fail "the update installed into Program Files"
[[ -f $own_dir/MorvelKTL.exe ]] || fail "nothing was installed in C:\\Tools\\KTL"
uninstall "$own_dir"
left=$(cd "$own_dir" && find . -mindepth 1 -printf '%P\n')
[[ $left == notes.txt ]] || fail "after the uninstall C:\\Tools\\KTL holds '$left', not only the user's notes.txt"
[[ -d $drive_c/Tools ]] || fail "the uninstall removed the user's folder C:\\Tools"
! keyExists || fail "the uninstall left the uninstall key"
[[ ! -e $shortcut ]] || fail "the uninstall left the Start-menu shortcut"

step "passed"
