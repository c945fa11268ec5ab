#!/usr/bin/env bash
# Makes the named locales available (for example de_DE.UTF-8), generating only those missing.
set -euo pipefail
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
for name in "$@"; do
  lang=${name%%.*}
  canon=$(echo "$name" | tr 'A-Z' 'a-z' | sed 's/utf-8/utf8/')
  locale -a 2>/dev/null | tr 'A-Z' 'a-z' | grep -qx "$canon" && continue
  $sudo localedef -i "$lang" -f UTF-8 "$name"
done
