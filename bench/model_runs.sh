#!/usr/bin/env bash
# Runs the page's model test over many more sequences than the test command does, and prints the
# first failing seed with its shortest failing sequence. Usage: bench/model_runs.sh BUILD_DIR
# [SEQUENCES [FIRST_SEED]]; by default ten thousand sequences of fifty steps from seed 1.
set -euo pipefail
build=${1:?usage: bench/model_runs.sh BUILD_DIR [SEQUENCES [FIRST_SEED]]}
export BRINDLE_MODEL_SEQUENCES=${2:-10000} BRINDLE_MODEL_SEED=${3:-1} BRINDLE_MODEL_STEPS=50
export QT_QPA_PLATFORM=offscreen
# Ten thousand sequences take longer than QtTest lets one test function run by default.
export QTEST_FUNCTION_TIMEOUT=86400000
state=$(mktemp -d)
trap 'rm -rf "$state"' EXIT
export XDG_STATE_HOME=$state
start=$(date +%s)
if "$build/tests/core/core_page_model" -silent; then
  echo "$BRINDLE_MODEL_SEQUENCES sequences from seed $BRINDLE_MODEL_SEED: every rule held" \
    "($(($(date +%s) - start)) s)"
else
  exit 1
fi
