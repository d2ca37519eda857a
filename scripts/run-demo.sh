#!/usr/bin/env bash
# Builds and starts the demo: the whole application with a simulated processor attached.
# Only the demo is built; scripts/test.sh builds the tests.
set -euo pipefail
cd "$(dirname "$0")/.."
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
scripts/setup.sh korvelonia-demo
exec build/korvelonia-demo "$@"
