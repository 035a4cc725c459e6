#!/usr/bin/env bash
# The bash completion of completions/ornivad, asked as bash asks it: each
# case is the words typed so far (the last one being completed) and the
# completions expected, in a folder holding the folders "game" and "gold"
# and the file "notes".
set -uo pipefail
export LC_ALL=C
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
source "$source_dir/completions/ornivad"
compopt() { :; }  # only valid while bash itself completes

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/game" "$work/gold"
touch "$work/notes"
cd "$work"

failures=0
expect() {
    local expected=$1
    shift
    COMP_WORDS=("$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _ornivad
    local got
    got=$(printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' ')
    got=${got% }
    if [[ $got != "$expected" ]]; then
        echo "FAIL: ornivad ${*:2}: expected [$expected], got [$got]" >&2
        failures=$((failures + 1))
    fi
}

expect "--directory --help --json --print --version" ornivad --
expect "--print" ornivad --pr
expect "deckers decks hosts" ornivad --print ""
expect "deckers decks" ornivad --json dec
expect "hosts" ornivad --print=h
expect "game gold" ornivad ""
expect "game gold" ornivad -C g
expect "gold" ornivad --directory=go
expect "" ornivad --print hosts ""
expect "" ornivad --json decks ""
expect "game gold" ornivad -C game/.. --print deckers -C ""

if [[ $failures -gt 0 ]]; then
    echo "completion_test: $failures failed" >&2
    exit 1
fi
echo "completion_test: all cases complete as expected"
