#!/usr/bin/env bash
# Completes zwirnel-report's command line in bash, zsh and fish with the
# completions the build made, as each shell does at a Tab: every long option
# that --help names is offered, an option's file is completed as a file,
# and an argument as a directory only. zsh and fish are tried where they
# are installed.
#
#   completions_test.sh COMPLETIONS_DIR ZWIRNEL_REPORT
set -euo pipefail
completions=$1 report=$2
here=$(dirname "$0")
failed=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/baum/unterordner"
touch "$work/baum/unterdatei" "$work/liste"

mapfile -t options < <("$report" --help | grep -oE -- '--[a-z][a-z0-9-]*' | sort -u)
[ ${#options[@]} -ge 12 ] || { echo "--help names too few options: ${options[*]}"; exit 1; }

# expect SHELL LINE WANTED... / refuse SHELL LINE UNWANTED: what the shell
# offers for LINE, one a line, must hold each WANTED, and no UNWANTED.
expect() {
  local shell=$1 line=$2 offered
  shift 2
  offered=$(complete_in "$shell" "$line")
  for wanted in "$@"; do
    grep -qxF -- "$wanted" <<<"$offered" || { echo "$shell: \"$line\" does not offer \"$wanted\": $offered"; failed=1; }
  done
}
refuse() {
  local shell=$1 line=$2 unwanted=$3
  if complete_in "$shell" "$line" | grep -qxF -- "$unwanted"; then
    echo "$shell: \"$line\" offers \"$unwanted\""
    failed=1
  fi
}

# What each shell offers for a command line, one match a line, without a
# folder's trailing "/" (fish: the match without its description; zsh: a
# path's last part, the part the completion adds).
complete_in() {
  offered_by "$@" | sed 's|/$||'
}
offered_by() {
  case $1 in
    bash) bash -c 'source "$0"; read -ra COMP_WORDS <<<"${1//=/ = }"
                   [[ $1 == *[=\ ] ]] && COMP_WORDS+=("")
                   COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); _zwirnel_report; printf "%s\n" "${COMPREPLY[@]}"' \
                "$completions/bash/zwirnel-report" "$2" ;;
    zsh) zsh -f "$here/zsh_complete.zsh" "$completions/zsh" "$2" | sort -u ;;
    fish) fish -c "source ${completions@Q}/fish/zwirnel-report.fish; complete -C ${2@Q}" | cut -f1 ;;
  esac
}

registered=$(bash -c 'source "$0"; complete -p zwirnel-report' "$completions/bash/zwirnel-report")
[ "$registered" = "complete -F _zwirnel_report zwirnel-report" ] || { echo "bash registers: $registered"; failed=1; }

shells=(bash)
for shell in zsh fish; do
  if command -v "$shell" >/dev/null; then shells+=("$shell"); else echo "$shell is not installed: not tried"; fi
done
for shell in "${shells[@]}"; do
  wanted=()
  for option in "${options[@]}"; do
    case $shell:$option in
      bash:--exclude | bash:--iexclude | bash:--sources | bash:--sources0 | bash:--readers) wanted+=("$option=") ;;
      *) wanted+=("$option") ;;
    esac
  done
  expect "$shell" "zwirnel-report --" "${wanted[@]}"
  folder=$work/baum/unterordner file=$work/baum/unterdatei
  [ "$shell" = zsh ] && folder=unterordner file=unterdatei
  expect "$shell" "zwirnel-report $work/baum/unter" "$folder"
  refuse "$shell" "zwirnel-report $work/baum/unter" "$file"
done
expect bash "zwirnel-report --so" --sources= --sources0=
expect bash "zwirnel-report --sources=$work/li" "$work/liste"
expect bash "zwirnel-report --sources0 $work/li" "$work/liste"
expect bash "zwirnel-report -j " 0 8 16
refuse bash "zwirnel-report -- --" --null
exit $failed
