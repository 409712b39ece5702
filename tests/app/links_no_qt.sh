#!/usr/bin/env bash
# Fails when one of the given programs needs a Qt library, directly or
# through the libraries it loads. They link only the layers under the front
# ends, which must build without Qt.
#
#   links_no_qt.sh PROGRAM...
set -euo pipefail
(($#)) || { echo "usage: links_no_qt.sh PROGRAM..." >&2; exit 2; }
failed=0
for program in "$@"; do
  libraries=$(ldd "$program") || { echo "links_no_qt: ldd cannot read $program" >&2; exit 1; }
  if grep -i 'libQt' <<<"$libraries" >&2; then
    echo "links_no_qt: $program loads Qt" >&2
    failed=1
  fi
done
((failed)) || echo "links_no_qt: $* load no Qt"
exit "$failed"
