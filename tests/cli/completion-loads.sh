#!/usr/bin/env bash
# Loads a completion script of the tool in its shell and, where the shell can
# be asked from a script, checks what it completes. Exits 77 (skipped) when
# the shell or its completion system is not installed.
# Usage: completion-loads.sh bash|zsh|fish SCRIPT
set -uo pipefail
shell=$1 script=$2

skip() {
  echo "skipped: $1"
  exit 77
}

expect() { # what the shell printed, what it should hold
  if [[ $1 != *"$2"* ]]; then
    echo "expected '$2' in: $1"
    exit 1
  fi
}

case $shell in
bash)
  loader=/usr/share/bash-completion/bash_completion
  [[ -r $loader ]] || skip "bash-completion is not installed"
  complete() { # the completions of a command line ending at its last word
    bash --norc -c '
      source "$1" && source "$2" || exit 1
      shift 2
      COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); COMP_LINE="$*"; COMP_POINT=${#COMP_LINE}
      _sampledex && echo "${COMPREPLY[*]}"' - "$loader" "$script" "$@"
  }
  expect "$(complete sampledex in)" "info"
  expect "$(complete sampledex import-)" "import-pac"
  expect "$(complete sampledex dump x.bin --f)" "--format"
  expect "$(complete sampledex convert a --to "")" "bin prs"
  expect "$(complete sampledex info x.bin --fr)" "--from"
  expect "$(complete sampledex check x.bin --fr)" "--from"
  expect "$(complete sampledex default x.bin --t)" "--to"
  expect "$(complete sampledex convert a b --pr)" "--prs"
  expect "$(complete sampledex prs c)" "compress"
  expect "$(complete sampledex me)" "merge"
  expect "$(complete sampledex diff a b --format "")" "text json"
  ;;
zsh)
  command -v zsh >/dev/null || skip "zsh is not installed"
  folder=$(dirname "$script")
  output=$(zsh -f -c 'fpath=("$1" $fpath); autoload -U compinit && compinit -u -D &&
                      autoload -Uz +X _sampledex && print -r -- "$_comps[sampledex]"' - "$folder" 2>&1) ||
    { echo "$output"; exit 1; }
  expect "$output" "_sampledex"
  # What Tab offers, typed into an interactive zsh on a pseudo-terminal: info
  # takes several files, so a second one is offered after the first.
  files=$(mktemp -d)
  trap 'rm -rf "$files"' EXIT
  touch "$files/one.bin" "$files/two.bin"
  offered=$(zsh -f -c '
    zmodload zsh/zpty || exit 1
    zpty shell zsh -f -i
    zpty -w shell "fpath=($1 \$fpath); autoload -U compinit; compinit -u -D
      zstyle \":completion:*:descriptions\" format \"[%d]\"; cd $2"
    zpty -w -n shell $'"'"'sampledex info one.bin \t'"'"'
    shown=""
    for ((i = 0; i < 50; i++)); do
      while zpty -r -t shell line; do shown+=$line; done
      [[ $shown == *two.bin* ]] && break
      sleep 0.1
    done
    zpty -d shell
    print -r -- "$shown"' - "$folder" "$files" 2>&1)
  expect "$offered" "[descriptor file]"
  expect "$offered" "two.bin"
  ;;
fish)
  command -v fish >/dev/null || skip "fish is not installed"
  complete() {
    fish --no-config -c 'source $argv[1]; or exit 1; complete -C $argv[2]' "$script" "$1" 2>&1
  }
  expect "$(complete "sampledex in")" "info"
  expect "$(complete "sampledex dump x.bin --f")" "--format"
  expect "$(complete "sampledex convert a --to ")" "prs"
  expect "$(complete "sampledex info x.bin --fr")" "--from"
  expect "$(complete "sampledex check x.bin --fr")" "--from"
  expect "$(complete "sampledex build x.json --t")" "--to"
  expect "$(complete "sampledex prs ")" "decompress"
  expect "$(complete "sampledex di")" "diff"
  expect "$(complete "sampledex merge a b c --r")" "--report"
  ;;
*)
  echo "unknown shell $shell"
  exit 2
  ;;
esac
