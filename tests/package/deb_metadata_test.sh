#!/usr/bin/env bash
# Checks what a morvel-ktl Debian package tells the desktop and the reader, as the validators
# that software centres and menus apply see it: the desktop entry (desktop-file-validate, hints
# included), the AppStream metainfo and the installed tree (appstreamcli --pedantic), that the
# component id names the desktop entry and the icon and that its newest release is the package's
# version, and that the manual pages read right once rendered: the help's symbols are there (not
# "?"), and a term the help breaks over several lines is one term.
#
#   deb_metadata_test.sh PACKAGE.deb [WORK_DIR]
#
# Exits 0 when all checks pass, 1 with the failed checks.
set -euo pipefail

(($# >= 1 && $# <= 2)) || {
    echo "usage: deb_metadata_test.sh PACKAGE.deb [WORK_DIR]" >&2
    exit 1
}
deb=$(realpath -- "$1")
work=$(realpath -m -- "${2:-$(mktemp -d)}")
rm -rf "$work"
mkdir -p "$work"
failures=0

fail() {
    echo "FAILED: $*" >&2
    failures=$((failures + 1))
}

for tool in desktop-file-validate appstreamcli man groff; do
    command -v "$tool" >/dev/null || { echo "FAILED: '$tool' is missing; scripts/setup installs it" >&2; exit 1; }
done

tree=$work/tree
dpkg-deb -x "$deb" "$tree"
version=$(dpkg-deb -f "$deb" Version)
id=com.morvel.ktl
desktop=$tree/usr/share/applications/$id.desktop
metainfo=$tree/usr/share/metainfo/$id.metainfo.xml

# --- Desktop entry and metainfo ----------------------------------------------------------------

if [[ -f $desktop ]]; then
    # It exits 0 on hints (such as more than one main category): any word from it is a failure.
    if ! said=$(desktop-file-validate "$desktop" 2>&1) || [[ -n $said ]]; then
        fail "desktop-file-validate: $said"
    fi
    icon=$(sed -n 's/^Icon=//p' "$desktop")
    [[ $icon == "$id" ]] || fail "the desktop entry's icon is '$icon', not the component id $id"
    for size in 48 256; do
        [[ -f $tree/usr/share/icons/hicolor/${size}x$size/apps/$id.png ]] ||
            fail "no ${size}x$size icon named $id in the hicolor theme"
    done
else
    fail "the package has no desktop entry $id.desktop"
fi

# appstreamcli passes a file with infos and pedantic notes: each of them is a failure here.
appstream() {
    local said
    if ! said=$(appstreamcli validate"$1" --pedantic --no-net --no-color "$2" 2>&1) ||
        grep -qE '^[EWIP]: ' <<<"$said"; then
        fail "appstreamcli validate$1 $2: $said"
    fi
}
if [[ -f $metainfo ]]; then
    appstream "" "$metainfo"
    appstream -tree "$tree"
    grep -qF "<id>$id</id>" "$metainfo" || fail "the metainfo's component id is not $id"
    grep -qF "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
        fail "the metainfo does not launch $id.desktop"
    newest=$(sed -n 's/^ *<release version="\([^"]*\)".*/\1/p' "$metainfo" | head -n 1)
    [[ $newest == "$version" ]] ||
        fail "the metainfo's newest release is '$newest', not the package's version $version"
else
    fail "the package has no metainfo $id.metainfo.xml"
fi

# --- Manual pages ------------------------------------------------------------------------------

page=$tree/usr/share/man/man1/morvel-ktl-cli.1.gz
if [[ -f $page ]]; then
    # As a reader gets it (man, in a UTF-8 locale) and as groff alone renders it.
    LC_ALL=C.UTF-8 MANWIDTH=100 man -l "$page" >"$work/man.txt" 2>"$work/man.err" ||
        fail "man cannot render $page: $(cat "$work/man.err")"
    zcat "$page" | groff -man -Tutf8 -rLL=100n 2>"$work/groff.err" |
        sed 's/\x1b\[[0-9;]*m//g; s/.\x08//g' >"$work/groff.txt" ||
        fail "groff cannot render $page: $(cat "$work/groff.err")"
    zcat "$page" | LC_ALL=C grep -q '[^[:print:][:space:]]' &&
        fail "the page carries characters outside ASCII; it needs groff's escapes for them"
    for rendered in "$work/man.txt" "$work/groff.txt"; do
        how=${rendered##*/}
        how=${how%.txt}
        [[ -s $rendered ]] || { fail "$how renders nothing"; continue; }
        for symbols in "2·f1 − f2" "3·f1 − 2·f2" "f1 + f2 − f3"; do
            grep -qF -- "$symbols" "$rendered" || fail "$how: the page does not read '$symbols'"
        done
        grep -n '??' "$rendered" && fail "$how: the page has '??' in place of symbols"
        # A term stands alone on its line, at the terms' indent (7), its description below.
        for term in "presets export FILE [NAME...]" "presets import FILE [--replace]" \
            "rig save FILE [--exclude LOW-HIGH]... [--tv-region REGION] [--exclude-tv LIST]..." \
            "frequencies find --count N --range LOW-HIGH [--fixed FILE] [--step KHZ]"; do
            grep -qxF -- "       $term" "$rendered" || fail "$how: '$term' is not one term"
        done
        # What the help put on a term's further lines never becomes a term of its own (a long
        # term may wrap, but a term after a blank line starts with a command or an option).
        awk 'previous == "" && /^       \[/ { print FNR ": " $0; found = 1 } { previous = $0 }
            END { exit !found }' "$rendered" && fail "$how: a term of its own starts with '['"
    done
else
    fail "the package has no manual page morvel-ktl-cli.1.gz"
fi

if ((failures > 0)); then
    echo "deb metadata: $failures check(s) failed" >&2
    exit 1
fi
echo "deb metadata: desktop entry, metainfo and manual pages of $deb ($version) pass"
