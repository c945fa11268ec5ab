#!/usr/bin/env bash
# The test command on a machine dressed as a user's desktop: a desktop's worth of fonts and a
# German locale (decimal comma, translated system messages). Optional; ./test.sh is what CI runs.
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/deps.sh fonts-noto
bash scripts/locale.sh de_DE.UTF-8
LANG=de_DE.UTF-8 LANGUAGE=de exec ./test.sh "$@"
