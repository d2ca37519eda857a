#!/usr/bin/env bash
# Builds and starts the demo: the whole application with a simulated processor attached.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
exec build/korvelonia-demo "$@"
