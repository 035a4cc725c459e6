#!/usr/bin/env bash
# The bash completion of completions/ornivad, asked as bash asks it: each
# case is the words typed so far as bash splits them (COMP_WORDBREAKS
# makes "--print=h" the three words "--print", "=" and "h"), the last one
# being completed, and the completions expected. It runs in a folder
# holding the folders "game" (with the demo data in game/zvk) and "gold"
# and the file "notes"; the record names come from the built program.
#
#   completion_test.sh ORNIVAD MAKE_DEMO_DATA
set -uo pipefail
export LC_ALL=C.UTF-8
program=$(realpath "$1")
make_demo_data=$2
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
source "$source_dir/completions/ornivad"
compopt() { :; }  # only valid while bash itself completes

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$make_demo_data" "$work/game" >/dev/null || exit 1
mkdir "$work/gold"
touch "$work/notes"
cd "$work"

failures=0
expect() {
    local expected=$1
    shift
    COMP_WORDS=("$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _ornivad "$program" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    local got
    got=$(printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' ')
    got=${got% }
    if [[ $got != "$expected" ]]; then
        echo "FAIL: ${*}: expected [$expected], got [$got]" >&2
        failures=$((failures + 1))
    fi
}

# Options and kinds.
expect "--directory --help --json --names --no-mouse --output --pack --print --raw --version" ornivad --
expect "--print" ornivad --pr
expect "deckers decks hosts" ornivad --print ""
expect "deckers decks" ornivad --json dec
expect "deckers decks" ornivad --names de
expect "hosts" ornivad --print = h
expect "deckers decks hosts" ornivad --print =
expect "deckers decks" ornivad --json = dec
expect "decks" ornivad -C game --names = decks

# Folders.
expect "game gold" ornivad ""
expect "game gold" ornivad -C g
expect "gold" ornivad --directory = go
expect "game gold" ornivad -C game/.. --print deckers -C ""
expect "" ornivad game ""
expect "" ornivad -C game ""

# Record names after --print KIND, from the folder of -C or --directory,
# in any case, quoted for the command line unless a quote was opened.
expect 'Anfänger\ Bernd Der\ Schöne\ Klaus Kröte Mädchen\ ohne\ Namen Nachtschatten Silberfuß Zahnrad' \
    ornivad -C game --print deckers ""
expect "Kröte" ornivad -C game --print deckers kr
expect "Kröte" ornivad --print = deckers -C game KR
expect 'Der\ Schöne\ Klaus' ornivad -C game --print deckers 'Der\ S'
expect "Mädchen ohne Namen" ornivad -C game --print = deckers "'m"
expect 'Müller\ \&\ Söhne\ Spedition' ornivad --directory = game --print hosts 'müller\ &'
expect "Eisbrecher\ 7" ornivad -C game/zvk --print decks e
expect "Kröte" ornivad -C game --print deckers -- Kr

# Nothing where no NAME can follow, or the folder has no records.
expect "" ornivad -C game --print deckers Kröte ""
expect "" ornivad -C game --json deckers ""
expect "" ornivad -C game --names deckers ""
expect "" ornivad --print deckers ""
expect "" ornivad -C missing --print hosts ""

# --pack: the kind, files after -o, nothing else.
expect "deckers" ornivad --pack decke
expect "notes" ornivad --pack hosts -o n
expect "game gold" ornivad --pack decks --output = g
expect "" ornivad --pack decks ""
expect "" ornivad --pack decks -o notes ""

if [[ $failures -gt 0 ]]; then
    echo "completion_test: $failures failed" >&2
    exit 1
fi
echo "completion_test: all cases complete as expected"
