#!/usr/bin/env bash
# scripts/check_layers.py passes on the project as it is, and fails on a
# copy where a folder uses one that README's layout table lists below it:
# the walk linking the search library and including its view, the
# comparison including the trash's header (listed after it), and a library
# the table does not know.
#
#   check_layers_test.sh PROJECT_DIR
set -euo pipefail
project=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

"$project/scripts/check_layers.py" "$project" || { echo "the project itself fails the check"; failed=1; }

# expect_fault NAME EDIT WANTED...: the check fails on a copy changed by
# EDIT (run in the copy), and says each WANTED.
expect_fault() {
  local name=$1 edit=$2 said
  shift 2
  rm -rf "$work/copy"
  mkdir "$work/copy"
  cp -r "$project/src" "$project/README.md" "$work/copy/"
  (cd "$work/copy" && eval "$edit")
  if said=$("$project/scripts/check_layers.py" "$work/copy" 2>&1); then
    echo "$name: passed"
    failed=1
  fi
  for wanted in "$@"; do
    grep -qF -- "$wanted" <<<"$said" || { echo "$name: does not say \"$wanted\": $said"; failed=1; }
  done
}

expect_fault "the walk on the search" \
  "sed -i 's/^zwirnel_add_library(zwirnel_walk walk/&\n  PUBLIC zwirnel_search/' src/walk/CMakeLists.txt &&
   sed -i '1i #include \"search/search_view.h\"' src/walk/tree_walk.cpp" \
  "src/walk/CMakeLists.txt: links zwirnel_search of src/search/, listed below src/walk/" \
  "src/walk/tree_walk.cpp: includes search/search_view.h of src/search/, listed below src/walk/"
expect_fault "the comparison on the trash" \
  "sed -i '1i #include \"trash/trash_session.h\"' src/compare/content_classes.cpp" \
  "src/compare/content_classes.cpp: includes trash/trash_session.h of src/trash/"
expect_fault "a library of no folder in the table" \
  "sed -i 's/PUBLIC zwirnel_facts/PUBLIC zwirnel_facts zwirnel_elsewhere/' src/compare/CMakeLists.txt" \
  "zwirnel_elsewhere is no library of README's layout table"
exit "$failed"
