#!/usr/bin/env bash
# Stress of the batch window: rounds of 2,000 Space and Backspace presses,
# 200 a second from twelve keyboards taking turns, over a 1,000-line file.
# Every round walks to line 1, rattles at that end, runs to line 1000,
# rattles there and comes most of the way back, so both ends are reached
# several times per round and every press at an end opens a "没有了" box.
# Presses sent while a box is open are handled inside that box's loop (and
# may open boxes of their own); the line a step shows depends only on the
# order of the presses, so a plain count of the presses gives the line the
# program must end on and the number of boxes it must open.
#
# Checked: the program is alive at the end, the canvas shows the expected
# line, exactly one box per press at an end, and the resident size after a
# round stays within 5% of the size after the same warm-up round.
source "$(dirname "$0")/lib.sh"

lineCount=1000
pressesPerRound=2000
rssTolerancePercent=5
canvas=("${batchCanvas[@]}")

make_work_dir

lineText() { printf 'L%04d' "$1"; }

file=$work/lines.txt
printf 'L%04d\r\n' $(seq "$lineCount") >"$file"

# --- what the program must do, counted press by press -----------------------
# nextLine is the number of the line the next Space shows; the line shown is
# nextLine - 1. A Space past the last line or a Backspace on line 1 changes
# nothing and opens a box.
nextLine=0
expectedBoxes=0
keys=()
press() { # press space|BackSpace COUNT
  local key=$1 count=$2 i
  for ((i = 0; i < count; ++i)); do
    keys+=("$key")
    if [ "$key" = space ]; then
      if ((nextLine > lineCount)); then ((++expectedBoxes)); else ((++nextLine)); fi
    else
      if ((nextLine <= 2)); then ((++expectedBoxes)); else ((--nextLine)); fi
    fi
  done
}

# A round from line s: back to line 1, rattle there (three presses at the end,
# each followed by a step away and back, so the end is reached three times),
# forward to the last line, rattle there, then back until the round holds
# its presses.
planRound() {
  keys=()
  expectedBoxes=0
  press BackSpace $((nextLine - 2))
  press BackSpace 1; press space 1; press BackSpace 2; press space 1; press BackSpace 2
  press space $((lineCount - 1))
  press space 1; press BackSpace 1; press space 2; press BackSpace 1; press space 2
  press BackSpace $((pressesPerRound - ${#keys[@]}))
  ((${#keys[@]} == pressesPerRound)) || fail "round planned with ${#keys[@]} presses"
}

# --- driving the program -----------------------------------------------------
boxes() { xdotool search --onlyvisible --name "^信息：$" 2>/dev/null || true; }

alive() { kill -0 "$pid" 2>/dev/null || fail "the program has died"; }

canvasText() { decode_region "$batch" "${canvas[@]}" 2>/dev/null || true; }

rss() { awk '/^VmRSS:/{print $2}' "/proc/$pid/status"; }

# Twelve keyboards taking turns 5 ms apart: 200 presses a second, each
# keyboard pressing every 60 ms, slower than a device typing.
sendKeys() {
  local from
  for ((from = 0; from < ${#keys[@]}; from += 250)); do
    "$QUOBIX_PRESS_KEYS" 12 5 "${keys[@]:from:250}" || fail "press_keys failed"
  done
}

# Waits until every press at an end has opened its box, then answers them,
# newest first (the newest one is modal over the others; X window ids grow, so
# it has the largest). Boxes are left open until all have come: a Return sent
# while presses are still being handled could close a box that has just
# opened and was never seen, and the count would come out short. With the
# boxes answered, the presses still on their way must bring the canvas to the
# expected line and open no further box.
settleRound() {
  local want=$1 wantLine=$2 open answered=0 box deadline=$((SECONDS + 40))
  timedOut() { ((SECONDS < deadline)) || fail "round not settled: $1, canvas shows '$(canvasText)', want '$wantLine'"; }
  while open=$(boxes | wc -l); ((open < want)); do
    alive
    timedOut "$open of $want boxes open"
    sleep 0.1
  done
  ((open == want)) || fail "$open boxes open, $want presses at an end"
  local first; first=$(boxes)
  while box=$(boxes | sort -n | tail -1); [ -n "$box" ]; do
    grep -qx "$box" <<<"$first" || fail "a box opened after every press at an end had opened one"
    # A Return lost on its way is sent again; one merely slow is waited for.
    for _ in 1 2 3; do
      timeout 5 xdotool windowfocus --sync "$box" key Return 2>/dev/null || true
      for _ in $(seq 100); do boxes | grep -qx "$box" || break 2; sleep 0.05; done
    done
    boxes | grep -qx "$box" && fail "a box did not close on Return"
    ((++answered))
    alive
    timedOut "$answered of $want boxes answered"
  done
  until [ "$(canvasText)" = "$wantLine" ]; do
    alive
    timedOut "all $answered boxes answered"
    sleep 0.1
  done
  # Nothing may still be on its way.
  settle 0.5
  [ -z "$(boxes)" ] || fail "a box opened after the round had settled"
  ((answered == want)) || fail "$answered boxes answered, $want presses at an end"
  [ "$(canvasText)" = "$wantLine" ] || fail "canvas shows '$(canvasText)' after the round, want '$wantLine'"
}

round() { # round NAME
  planRound
  local started=$SECONDS
  sendKeys
  settleRound "$expectedBoxes" "$(lineText $((nextLine - 1)))"
  echo "$1: ${#keys[@]} presses, $expectedBoxes boxes, ends on $(lineText $((nextLine - 1))) ($((SECONDS - started)) s)"
}

"$QUOBIX_PROGRAM" &
pid=$!
main=$(wait_for_window "Vendral")
batch=$(open_batch_window "$main")

click_at "$batch" "${chooseButton[@]}"
dialog=$(wait_for_window "^(Open|打开)$")
timeout 5 xdotool windowfocus --sync "$dialog" 2>/dev/null || true
enter_file_name "$file"
for _ in $(seq 100); do xdotool search --onlyvisible --name "^(Open|打开)$" >/dev/null 2>&1 || break; sleep 0.1; done
# A click that arrives while the closing dialog still holds the window is
# lost; start is disabled once it has worked, so clicking again is safe.
for _ in $(seq 5); do
  click_at "$batch" "${startButton[@]}"
  for _ in $(seq 50); do [ "$(canvasText)" = "$(lineText 1)" ] && break; sleep 0.1; done
  [ "$(canvasText)" = "$(lineText 1)" ] && break
done
[ "$(canvasText)" = "$(lineText 1)" ] || fail "start did not show line 1"
nextLine=2

round "warm-up"
settle 1
before=$(rss)
round "round 1"
settle 1
after1=$(rss)
round "round 2"
settle 1
after2=$(rss)
alive

echo "resident size: ${before} kB after warm-up, ${after1} kB after round 1, ${after2} kB after round 2"
within() { # within A B: A within the tolerance of B
  local diff=$(($1 - $2))
  ((diff < 0)) && diff=$((-diff))
  ((diff * 100 <= $2 * rssTolerancePercent))
}
within "$after1" "$before" || fail "resident size grew from $before kB to $after1 kB in round 1"
within "$after2" "$after1" || fail "resident size grew from $after1 kB to $after2 kB in round 2"
echo "PASS"
