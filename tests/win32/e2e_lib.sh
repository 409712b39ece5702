# Sourced by the Windows program's end-to-end scripts (e2e.sh, e2e_lines.sh,
# shell_e2e.sh) once they have set QUOBIX_WINE_CACHE to their prefix:
#
#   source "$here/e2e_lib.sh" NAME
#
# gives them the prefix's Wine (wine_env.sh), start_xvfb, a work folder
# quobix-win32-NAME.*, the list pids of processes to end, and a finish that
# ends them by their pids, then the prefix's wineserver and the Xvfb; a
# script that has more to clean defines finish_also, called before the Xvfb
# is ended. Failures are counted, not fatal: each script ends with its count.
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/wine_env.sh"
source "$here/../support/xvfb.sh"

work=$(mktemp -d -t "quobix-win32-$1.XXXXXX")
windows_work="Z:${work//\//\\}"
pids=()
xvfb_pid=""
finish_also() { :; }
finish() {
  local status=$? pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  quobix_wine_stop
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  finish_also
  if [[ -n $xvfb_pid ]]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  if [[ -n ${QUOBIX_KEEP_E2E:-} ]]; then echo "kept: $work"; else rm -rf "$work"; fi
  if ((status != 0)) && [[ -n $fatal_command ]]; then
    echo "FAILED: ended by a command that failed outside a check, at $fatal_command" >&2
  fi
}
trap finish EXIT
# A command that fails outside a check ends the script (set -e); finish
# names it, so that no such end passes in silence. The trap is inherited by
# functions and subshells (-E); a subshell's record stays in the subshell.
set -E
fatal_command=""
trap 'fatal_command="${BASH_SOURCE[0]##*/}:$LINENO: $BASH_COMMAND (status $?)"' ERR

failures=0
pass() { echo "ok: $*"; }
fail() {
  echo "FAILED: $*" >&2
  failures=$((failures + 1))
}
expect_eq() {  # NAME ACTUAL EXPECTED
  if [[ $2 == "$3" ]]; then pass "$1"; else fail "$1: got [$2], expected [$3]"; fi
}

probe() { "$quobix_wine" "$probe_exe" "$@" 2>/dev/null | tr -d '\r'; }

# reg_add ARG...: Wine's reg add, tried up to three times, each failed try
# reported: it checks nothing of the program, and a setting not written
# would end the scenario before its first check. The script ends, with
# reg's output, if the last try fails too.
reg_add() {
  local try
  for try in 1 2 3; do
    "$quobix_wine" reg add "$@" /f >"$work/reg.log" 2>&1 && return 0
    echo "reg add $* failed (try $try of 3)" >&2
    sleep 1
  done
  cat "$work/reg.log" >&2
  fail "reg add $*"
  exit 1
}

# wait_for TENTHS COMMAND...: until the command succeeds (xvfb.sh).
wait_for() { xvfb_wait "$@"; }

# shows TEXT COMMAND...: whether the command prints TEXT now; for wait_for,
# which runs it again on each try (a "$(...)" in its arguments would be read
# once, before the first).
shows() {
  local want=$1
  shift
  [[ $("$@") == "$want" ]]
}

start_display() {
  start_xvfb "$work/xvfb.log" 1024x768x24
  quobix_wine_prefix
}

# The windows' classes, and their children in creation order: the main
# window's, then the batch window's.
main_class=Quobix7MainWindow
batch_class=Quobix7BatchWindow
main_button=2
main_edit=3
main_canvas=5
batch_start=1
batch_open=2
batch_choose=3
batch_path=4
batch_line=6
batch_canvas=7
batch_check=8
batch_status=9

# focus_window CLASS: the window takes the keyboard, in Wine and in X (a
# closed message box leaves the X focus on no window, and then no key
# reaches Wine). The two windows have one title; the main window is the
# narrower.
focus_window() {
  local id width pick="" pick_width=""
  for id in $(xdotool search --name '^Vendral' 2>/dev/null); do
    width=$(xdotool getwindowgeometry "$id" 2>/dev/null | sed -n 's/.*Geometry: \([0-9]*\)x.*/\1/p')
    [[ -n $width ]] || continue
    if [[ -z $pick ]] || { [[ $1 == "$main_class" ]] && ((width < pick_width)); } ||
      { [[ $1 == "$batch_class" ]] && ((width > pick_width)); }; then
      pick=$id pick_width=$width
    fi
  done
  probe foreground "$1" || true
  [[ -n $pick ]] && xdotool windowfocus --sync "$pick" 2>/dev/null || true
  sleep 0.3
}

# box_says TEXT ICON: a message box shows TEXT (icon 1: the error icon);
# OK is pressed, then after_box runs (a script that needs more defines it).
after_box() { :; }
box_says() {
  local seen
  seen=$(probe box 10 || true)
  expect_eq "message box $1" "$seen" "$(printf '%s\t%s\t%s' '信息：' "$2" "$1")"
  probe ok >/dev/null || true
  wait_for 50 bash -c "! '$quobix_wine' '$probe_exe' box 0 >/dev/null 2>&1" || fail "the box did not close"
  after_box
}
no_box() { expect_eq "no message box $1" "$(probe box 1 || true)" "none"; }

open_batch_window() {
  probe click $main_class $main_button
  probe wait $batch_class 20 >/dev/null || { fail "the batch window did not show"; exit 1; }
}

# make_file NAME BYTES: a file of the bytes (printf %b, line ends given by
# the caller) in the work folder; prints its Windows path.
make_file() {
  printf '%b' "$2" >"$work/$1"
  echo "$windows_work\\$1"
}

start_enabled() { [ "$(probe controls $batch_class | awk -F'\t' '$1=="control"{i++; if (i==2) print $8}')" = 1 ]; }
