#!/bin/sh
# check.sh SOURCE_DIR BUILD_DIR: every text the sources mark for a domain
# (Tr and N_) is in that domain's template, made afresh here with xgettext,
# and translated (not fuzzy, not empty) in the German and French
# catalogues. A text added to the sources without its translations fails.
set -eu
src=$1
out=$2/po-check
mkdir -p "$out"
status=0
check() {
  domain=$1
  shift
  (cd "$src" && xgettext -C --from-code=UTF-8 --keyword=Tr --keyword=N_ --keyword=TrPlural:1,2 --keyword=Counted:2,3 --package-name=formatted-input \
    -o "$out/$domain.pot" "$@")
  for lang in de fr; do
    if ! msgcmp "$src/po/$domain/$lang.po" "$out/$domain.pot"; then
      echo "po/$domain/$lang.po lacks translations of texts of the sources (above)" >&2
      status=1
    fi
  done
}
check fmtinput $(cd "$src" && ls form/*.cpp terminal/*.cpp | grep -v _test)
check formatted-input $(cd "$src" && ls cli/*.cpp cli/*.h | grep -v _test)
exit $status
