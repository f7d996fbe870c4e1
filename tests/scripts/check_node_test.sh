#!/usr/bin/env bash
# The Node.js version check, against fake `node` programs on a PATH of our own: the check
# alone for each version, and scripts/test, which must stop at the check before it installs
# or builds anything.
# Usage: check_node_test.sh REPOSITORY
set -euo pipefail
repository=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# The few real tools the scripts use on their way to the check, and nothing else.
base=$scratch/base
mkdir "$base"
for tool in bash cat dirname sed tr; do
  ln -s "$(command -v "$tool")" "$base/$tool"
done

# Programs that the scripts would run after the check: each notes that it ran, then fails.
traps=$scratch/traps
mkdir "$traps"
for tool in apt-get sudo dpkg-query npm cmake ctest ninja nproc id; do
  printf '#!/bin/sh\necho "%s" >>"%s"\nexit 1\n' "$tool" "$scratch/ran" >"$traps/$tool"
  chmod +x "$traps/$tool"
done

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# Runs COMMAND with a fake node that prints VERSION (none at all for "-"); sets rc and output.
run_with_node() {
  local version=$1
  shift
  local bin=$scratch/bin
  rm -rf "$bin" "$scratch/ran"
  mkdir "$bin"
  if [ "$version" != - ]; then
    printf '#!/bin/sh\necho %s\n' "$version" >"$bin/node"
    chmod +x "$bin/node"
  fi
  rc=0
  output=$(PATH="$bin:$traps:$base" "$@" 2>&1) || rc=$?
}

# version printed by node | passes the check
cases=(
  "v18.19.0 no"
  "v19.9.0 no"
  "v8.17.0 no"
  "v20.0.0 yes"
  "v22.11.0 yes"
  "v100.1.0 yes"
  "'' no"
  "- yes"
)
for entry in "${cases[@]}"; do
  read -r version passes <<<"$entry"
  [ "$version" = "''" ] && version=""
  run_with_node "${version:-}" "$repository/scripts/check-node"
  if [ "$passes" = yes ] && [ "$rc" -ne 0 ]; then
    fail "node '$version' should pass, got $rc: $output"
  elif [ "$passes" = no ]; then
    [ "$rc" -ne 0 ] || fail "node '$version' should be refused"
    [[ $output == *"Veltaro needs Node.js 20 or newer"* ]] || fail "no needed version for '$version': $output"
    [[ $output == *"https://nodejs.org/"* ]] || fail "no way to get it for '$version': $output"
    if [ -n "$version" ]; then
      [[ $output == *"is $version."* ]] || fail "found version not named for '$version': $output"
    else
      [[ $output == *"does not tell its version"* ]] || fail "silent node not named: $output"
    fi
  fi
done

# The newcomer's command stops at once with the message.
run_with_node v18.19.0 "$repository/scripts/test"
[ "$rc" -ne 0 ] || fail "scripts/test went on with node v18.19.0"
[[ $output == *"Veltaro needs Node.js 20 or newer"*"is v18.19.0."* ]] ||
  fail "scripts/test did not give the version message: $output"
if [ -s "$scratch/ran" ]; then
  fail "scripts/test ran $(tr '\n' ' ' <"$scratch/ran")before stopping"
fi

exit $((failures > 0))
