#!/usr/bin/env bash
# Checks the texts of everything the Debian package ships for the misspellings lintian knows,
# in the source: lintian's own check reads the built binaries with strings(1), where the seams of
# literals that the compiler copies in pieces read as words of their own (its override in
# host/linux/package/lintian-overrides says so), so the real texts are checked here instead.
# spellintian is lintian's checker for text files, with the same list.
#
#   source_spelling_test.sh
#
# Exits 0 when no misspelling is found, 1 with the misspellings.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
command -v spellintian >/dev/null || {
    echo "FAIL: spellintian is missing; scripts/setup installs lintian, which has it" >&2
    exit 1
}

files=()
while IFS= read -r -d '' file; do
    files+=("$file")
done < <(cd "$root" && find app devicelib uihost host -type f \
    \( -name '*.cpp' -o -name '*.h' -o -name '*.h2m' -o -name '*.desktop' -o -name '*.xml' \) \
    -print0 | LC_ALL=C sort -z)
((${#files[@]} > 0)) || { echo "FAIL: no source files found under $root" >&2; exit 1; }

# A repeated word is no misspelling here: code repeats words ("long long", "from to to").
report=$(cd "$root" && spellintian "${files[@]}") || {
    echo "FAIL: spellintian failed" >&2
    exit 1
}
found=$(grep -v '(duplicate word)' <<<"$report" || true)
if [[ -n $found ]]; then
    echo "FAIL: misspellings in the sources:" >&2
    echo "$found" >&2
    exit 1
fi
echo "source spelling: ${#files[@]} files, no misspelling lintian knows"
