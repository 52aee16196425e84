#!/usr/bin/env bash
# Runs the script that README and both manual pages give for moving the
# copies of a `--json -c` report to the trash, as written there, on a tree
# whose names a shell would misread (a leading dash, a newline, a quote, a
# command substitution, a byte that is not UTF-8), with gio and a trash of
# the test's own. Of each set of equal files the first in the report stays,
# every other one lies in the trash with its .trashinfo, nothing else moved
# and nothing ran that a name spelt.
#
#   trash_script_test.sh README GERMAN_MANUAL ENGLISH_MANUAL ZWIRNEL_REPORT
set -euo pipefail
readme=$1 german=$2 english=$3 report=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The script from README's indented block, and from each manual page's
# example with its roff escapes undone: all three must be the same text.
sed -n '/^    zwirnel-report --json -c ~\/Bilder | python3 -c /,/^    '"'"'$/p' "$readme" | sed 's/^    //' >"$work/readme.sh"
for manual in "$german" "$english"; do
  sed -n '/^zwirnel\\-report \\-\\-json \\-c ~\/Bilder/,/^\\(aq$/p' "$manual" |
    sed -e 's/\\-/-/g' -e "s/\\\\(aq/'/g" >"$work/manual.sh"
  diff -u "$work/readme.sh" "$work/manual.sh" || { echo "$manual gives another script than README"; exit 1; }
done
[ "$(wc -l <"$work/readme.sh")" -ge 8 ] || { echo "README's script not found"; cat "$work/readme.sh"; exit 1; }

tree=$work/Bilder
# shellcheck disable=SC2016 # a name that a shell would run, as it stands
names=(-n $'zeile\numbruch' "it's" '$(touch boese)' $'\xff.jpg' "zwei wörter")
mkdir -p "$tree/a" "$tree/b" "$tree/c" "$work/home"
for name in "${names[@]}"; do
  for folder in a b c; do printf 'gleich %s' "$name" >"$tree/$folder/$name"; done
done
# One member unlike the others of its group, and a group of two unlike files.
printf 'anders' >"$tree/c/zwei wörter"
printf 'eins' >"$tree/a/einzeln"
printf 'zwei' >"$tree/b/einzeln"
export HOME=$work/home XDG_DATA_HOME=$work/home/daten GIO_USE_VFS=local
unset DBUS_SESSION_BUS_ADDRESS

# What should move: each member whose content number came before in its group.
"$report" --json -c "$tree" >"$work/report.json"
python3 - "$work/report.json" >"$work/expected" <<'EOF'
import json, os, sys
for line in open(sys.argv[1]):
    group, seen = json.loads(line), set()
    for path, same in zip(group["paths"], group["content"]):
        if same in seen:
            sys.stdout.buffer.write(os.fsencode(path) + b"\0")
        seen.add(same)
EOF

PATH=$(dirname "$report"):$PATH
# shellcheck disable=SC2016 # "$tree" is for the eval below
script=$(sed '1s|~/Bilder|"$tree"|' "$work/readme.sh")
(cd "$work" && eval "$script")

failed=0
[ ! -e "$work/boese" ] || { echo "a name ran as a command"; failed=1; }
# Every expected path is gone and named by one .trashinfo; every other file stays.
python3 - "$work/expected" "$XDG_DATA_HOME/Trash" "$tree" <<'EOF' || failed=1
import configparser, os, sys, urllib.parse
expected = [p for p in open(sys.argv[1], "rb").read().split(b"\0") if p]
trash, tree = sys.argv[2].encode(), sys.argv[3].encode()
trashed = {}
for info in os.listdir(trash + b"/info"):
    parser = configparser.ConfigParser(interpolation=None)
    parser.read_string(open(trash + b"/info/" + info, encoding="utf-8").read())
    original = urllib.parse.unquote_to_bytes(parser["Trash Info"]["Path"])
    if not os.path.lexists(trash + b"/files/" + info[: -len(b".trashinfo")]):
        sys.exit(f"{info!r} names no file in the trash")
    trashed[original] = info
problems = []
if sorted(trashed) != sorted(expected):
    problems.append(f"trashed {sorted(trashed)!r}, expected {sorted(expected)!r}")
left = [os.path.join(d, f) for d, _, files in os.walk(tree) for f in files]
for path in expected:
    if os.path.lexists(path):
        problems.append(f"{path!r} still there")
if len(left) + len(expected) != 3 * 6 + 2:
    problems.append(f"{len(left)} files left beside {len(expected)} trashed: {left!r}")
if len(expected) != 2 * 5 + 1:
    problems.append(f"{len(expected)} copies found: {expected!r}")
sys.exit("\n".join(problems) if problems else None)
EOF
exit "$failed"
