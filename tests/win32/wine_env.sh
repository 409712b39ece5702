# Sourced: a Wine of the tests' own. One prefix under $QUOBIX_WINE_CACHE
# (made once by wineboot, about 8 s), the Chinese locale so that Wine's ANSI
# code page is 936 as on the reference system, no debug chatter. Only the
# 64-bit loader: this machine runs no 32-bit programs.
#
#   quobix_wine_prefix       make the prefix if it is not there yet
#   quobix_wine_stop         end this prefix's wineserver (and so its programs)

: "${QUOBIX_WINE_CACHE:=${XDG_CACHE_HOME:-$HOME/.cache}/quobix7-wine}"
export WINEPREFIX="$QUOBIX_WINE_CACHE/prefix"
export WINEARCH=win64
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree=;mshtml=;winemenubuilder.exe=d"
export LC_ALL=zh_CN.UTF-8

quobix_wine=$(command -v wine64 || command -v wine || true)
[[ -x /usr/lib/wine/wine64 ]] && quobix_wine=/usr/lib/wine/wine64

quobix_wine_prefix() {
  if [[ ! -f $WINEPREFIX/system.reg ]]; then
    mkdir -p "$QUOBIX_WINE_CACHE"
    # Two callers at once must not both make it.
    (
      flock 9
      if [[ ! -f $WINEPREFIX/system.reg ]]; then
        "$quobix_wine" wineboot -i >/dev/null 2>&1 || true
        wineserver -w
      fi
    ) 9>"$QUOBIX_WINE_CACHE/.lock"
  fi
}

quobix_wine_stop() {
  WINEPREFIX=$WINEPREFIX wineserver -k 2>/dev/null || true
}
