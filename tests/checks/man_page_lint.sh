#!/bin/sh
# Checks the manual page with every formatter warning on: groff -ww and,
# where installed, mandoc's lint. Exits 77 (skipped) when neither exists.
# Usage: man_page_lint.sh MAN_PAGE
set -u
page=$1
checked=no
status=0

if command -v groff >/dev/null 2>&1; then
  checked=yes
  warnings=$(groff -man -Tutf8 -ww -z "$page" 2>&1)
  if [ -n "$warnings" ]; then
    printf 'groff warns about %s:\n%s\n' "$page" "$warnings"
    status=1
  fi
fi

if command -v mandoc >/dev/null 2>&1; then
  checked=yes
  warnings=$(mandoc -T lint -W warning "$page" 2>&1)
  if [ -n "$warnings" ]; then
    printf 'mandoc warns about %s:\n%s\n' "$page" "$warnings"
    status=1
  fi
fi

if [ $checked = no ]; then
  echo "skipped: neither groff nor mandoc is installed to check $page"
  exit 77
fi
exit $status
