#!/usr/bin/env bash
# The groups of packages that scripts/setup.sh installs stay apart: on a root
# that holds no package at all (apt-get --simulate with an empty status
# file), building and running, and making the package, pull in none of the
# packages of the tests; and each command asks for its own group. Exit
# status 77 (skipped) where apt has no package lists to simulate with.
#
#   setup_groups_test.sh SOURCE_DIR
set -euo pipefail
cd "$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
: >"$work/status"
failed=0

for group in build package test; do scripts/setup.sh --list "$group" | sort >"$work/$group"; done
for pair in build:package build:test package:test; do
  both=$(comm -12 "$work/${pair%:*}" "$work/${pair#*:}")
  [ -z "$both" ] || { echo "in both groups $pair: $both"; failed=1; }
done

# What apt would install on an empty root for a group, one package a line.
installed_for() {
  mapfile -t wanted <"$work/$1"
  apt-get --simulate -o Dir::State::status="$work/status" install --no-install-recommends "${wanted[@]}" 2>"$work/err" |
    awk '/^Inst /{print $2}' | sort -u
}
if ! apt-get --simulate -o Dir::State::status="$work/status" install --no-install-recommends cmake >/dev/null 2>&1; then
  echo "apt cannot simulate an installation here"
  exit 77
fi
# Of the tests' packages, these come with building or packaging anyway:
# Qt's headers need the X protocol's, fontconfig a font, lintian man-db
# and groff; util-linux and tzdata stand in every Debian root.
shared='^(libxcb1-dev|fonts-dejavu-core|man-db|groff-base|util-linux|tzdata)$'
grep -vE "$shared" "$work/test" >"$work/test-only" || true
for group in build package; do
  installed_for "$group" >"$work/$group.installed"
  [ -s "$work/$group.installed" ] || { echo "$group: apt would install nothing:"; cat "$work/err"; failed=1; }
  tests=$(comm -12 "$work/$group.installed" "$work/test-only")
  [ -z "$tests" ] || { echo "$group pulls in packages of the tests:" "$tests"; failed=1; }
done
packaging=$(comm -12 "$work/build.installed" "$work/package")
[ -z "$packaging" ] || { echo "build pulls in packages of the packaging:" "$packaging"; failed=1; }
# Nor another compiler (Mesa brings its own libllvm, which the program needs
# for drawing), a debugger or a sanitizer's runtime.
tools=$(grep -E '^(clang|llvm|libclang|gdb|valgrind)' "$work/build.installed" || true)
[ -z "$tools" ] || { echo "build pulls in:" "$tools"; failed=1; }

for command in run:build package:package test:test fuzz:test; do
  grep -qx "scripts/setup.sh ${command#*:}" "scripts/${command%:*}.sh" ||
    { echo "scripts/${command%:*}.sh does not ask for the group ${command#*:}"; failed=1; }
done
exit $failed
