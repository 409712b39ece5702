#!/usr/bin/env bash
# The 64-bit program with the Windows shell, under Wine on an Xvfb of its
# own:
#
#   shell_e2e.sh BUILD_DIR SCENARIO
#
#   installer       the 64-bit installer of the build's program in a clean
#                   prefix, run with /S: the files under C:\Program Files\Quobix7,
#                   the Start-menu shortcut, the Uninstall key, "Open with" for
#                   .txt (its default program untouched); the program started
#                   from the shortcut shows its window; the uninstaller, also
#                   silent, takes all of it away again; then the same through
#                   the installer's and the uninstaller's Chinese pages, their
#                   buttons pressed by their captions
#   open_file       打开文件 of the batch window opens the chosen file in
#                   Notepad (the prefix maps .txt to txtfile, as Windows does);
#                   before a file is chosen, once it is gone, or a folder in its
#                   place, it opens and shows nothing
#
# Every process started here is ended by its pid; only the wineserver of
# the tests' prefix in use is stopped.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$(cd "${1:?usage: shell_e2e.sh BUILD_DIR SCENARIO}" && pwd)
scenario=${2:?usage: shell_e2e.sh BUILD_DIR SCENARIO}
program=$build/win32/quobix7-barcode.exe
probe_exe=$build/tests/win32/quobix_win32_probe.exe

: "${QUOBIX_WINE_CACHE:=$build/wine}"
# The installer runs in a prefix made anew for each run; the shell's open in
# the prefix of e2e.sh, given the .txt association.
case $scenario in
installer) QUOBIX_WINE_CACHE=$QUOBIX_WINE_CACHE/installer ;;
*) QUOBIX_WINE_CACHE=$QUOBIX_WINE_CACHE/e2e ;;
esac
source "$here/e2e_lib.sh" shell
# The installer's prefix is made anew by the next run.
finish_also() { [[ $scenario != installer ]] || rm -rf "$QUOBIX_WINE_CACHE"; }
check() {  # NAME COMMAND...
  if "${@:2}"; then pass "$1"; else fail "$1"; fi
}

# The visible top-level windows of the display, by their X ids.
visible_windows() { xdotool search --onlyvisible --name '' 2>/dev/null | sort; }

# reg_query QUERY...: one answer a line for each query ("KEY", "KEY /v NAME"
# or "KEY /ve", keys without spaces), all read by one reg run each in one
# Wine process: the data of the value asked for, "present" for a key that
# is there, or "absent".
reg_query() {
  local script="" kinds="" query
  for query in "$@"; do
    script+="reg query $query & echo @@ & "
    [[ $query == */v* ]] && kinds+=v || kinds+=k
  done
  # reg writes in the console's code page, 936.
  "$quobix_wine" cmd /c "${script% & }" 2>/dev/null | iconv -f GBK -t UTF-8 | tr -d '\r' |
    awk -F'    ' -v kinds="$kinds" '
      BEGIN { i = 1 }
      /^@@ *$/ { print (found ? answer : "absent"); found = 0; answer = ""; i++; next }
      found { next }
      substr(kinds, i, 1) == "v" && $3 ~ /^REG_/ { found = 1; answer = $4 }
      substr(kinds, i, 1) == "k" && /^HKEY_/ { found = 1; answer = "present" }'
}

# --- the installer -----------------------------------------------------------

folder="$WINEPREFIX/drive_c/Program Files/Quobix7"
shortcut_windows='C:\ProgramData\Microsoft\Windows\Start Menu\Programs\Quobix7条码生成.lnk'
shortcut="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Quobix7条码生成.lnk"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Quobix7Barcode'
progid_key='HKCR\Quobix7Barcode.txt'
open_with='HKCR\.txt\OpenWithProgids'
installed_program='C:\Program Files\Quobix7\quobix7-barcode.exe'

# What the installer leaves, one line each, for a before and after compare.
installed_state() {
  local file
  for file in quobix7-barcode.exe README-zh.txt uninstall.exe; do
    [[ -f $folder/$file ]] && echo "file $file" || echo "no file $file"
  done
  [[ -f $shortcut ]] && echo "shortcut" || echo "no shortcut"
  local answers
  mapfile -t answers < <(reg_query "$uninstall_key" "$uninstall_key /v DisplayName" \
    "$uninstall_key /v UninstallString" "$open_with /v Quobix7Barcode.txt" "$progid_key" \
    "$progid_key\\shell\\open\\command /ve" 'HKCR\.txt /ve')
  echo "uninstall key: ${answers[0]}"
  echo "DisplayName: ${answers[1]}"
  echo "UninstallString: ${answers[2]}"
  echo "open with: ${answers[3]}"
  echo "ProgID: ${answers[4]}"
  echo "ProgID command: ${answers[5]}"
  echo ".txt default: ${answers[6]}"
}

expected_installed="file quobix7-barcode.exe
file README-zh.txt
file uninstall.exe
shortcut
uninstall key: present
DisplayName: Quobix7条码生成
UninstallString: \"C:\\Program Files\\Quobix7\\uninstall.exe\"
open with: 
ProgID: present
ProgID command: \"$installed_program\" \"%1\"
.txt default: txtfile"

expected_removed="no file quobix7-barcode.exe
no file README-zh.txt
no file uninstall.exe
no shortcut
uninstall key: absent
DisplayName: absent
UninstallString: absent
open with: absent
ProgID: absent
ProgID command: absent
.txt default: txtfile"

# A clean prefix with .txt mapped to txtfile (as on Windows), whose default
# the installer must leave alone; an Xvfb for the windows.
clean_prefix() {
  quobix_wine_stop
  rm -rf "$QUOBIX_WINE_CACHE"
  quobix_wine_prefix
  reg_add 'HKCR\.txt' /ve /d txtfile
  start_xvfb "$work/xvfb.log" 1024x768x24
}

make_installer() {
  "$root/scripts/windows_installer.sh" 64 "$program" "$work/setup.exe" >"$work/makensis.log" 2>&1 ||
    { cat "$work/makensis.log" >&2; fail "makensis"; exit 1; }
  local format
  format=$(LC_ALL=C x86_64-w64-mingw32-objdump -f "$work/setup.exe" | sed -n 's/.*file format //p')
  expect_eq "the installer is a 64-bit program" "$format" pei-x86-64
}

# The program started from the Start-menu shortcut shows its main window,
# and it is the installed program.
start_from_shortcut() {
  "$quobix_wine" start "$shortcut_windows" >/dev/null 2>&1 &
  pids+=("$!")
  if probe wait Quobix7MainWindow 60 >/dev/null; then
    pass "the shortcut starts the program: its window shows"
    local window pid
    window=$(xdotool search --onlyvisible --classname '^quobix7-barcode\.exe$' 2>/dev/null | head -1 || true)
    pid=$(xdotool getwindowpid "$window" 2>/dev/null || true)
    [[ -n $pid ]] && grep -qF 'Program Files\Quobix7\quobix7-barcode.exe' /proc/"$pid"/cmdline &&
      pass "the window is the installed program's" ||
      fail "the window is not the installed program's: [$(tr '\0' ' ' </proc/"$pid"/cmdline 2>/dev/null)]"
    # Closed, and its process gone (a running program's file stays behind
    # its uninstaller).
    probe close Quobix7MainWindow || true
    wait_for 100 bash -c "! '$quobix_wine' '$probe_exe' wait Quobix7MainWindow 0" ||
      fail "the program did not close"
    [[ -z $pid ]] || wait_for 100 bash -c "! kill -0 $pid 2>/dev/null" || fail "the program did not end"
  else
    fail "the shortcut starts the program: no window within 60 s"
  fi
}

# The uninstaller copies itself away and returns at once; the copy removes
# the files, the last of them its own.
wait_uninstalled() {
  wait_for 600 test ! -e "$folder" || fail "the folder is still there after 60 s: $(ls "$folder" 2>&1)"
  uninstall_key_gone() { [[ $(reg_query "$uninstall_key") == absent ]]; }
  wait_for 100 uninstall_key_gone || true
}

install_silently() {
  expect_eq "before installing" "$(installed_state)" "$expected_removed"
  local status=0
  "$quobix_wine" "$work/setup.exe" /S >/dev/null 2>&1 || status=$?
  expect_eq "the silent installer's exit code" "$status" 0
  expect_eq "installed silently" "$(installed_state)" "$expected_installed"
  start_from_shortcut
  "$quobix_wine" 'C:\Program Files\Quobix7\uninstall.exe' /S >/dev/null 2>&1 || true
  wait_uninstalled
  expect_eq "uninstalled silently" "$(installed_state)" "$expected_removed"
}

# The installer's dialog (the one top-level dialog): "title TITLE", then
# "button ENABLED TEXT" for each visible button with a caption.
page() {
  probe controls '#32770' | awk -F'\t' '$1 == "title" { print "title " $2 }
    $1 == "control" && $2 == "Button" && $7 == 1 && $9 != "" { print "button " $8 " " $9 }'
}

# press TITLE CAPTION: waits (30 s) until the dialog titled TITLE shows the
# button CAPTION enabled, then clicks it.
press() {
  local title=$1 caption=$2 index="" until=$((SECONDS + 30))
  while ((SECONDS < until)); do
    index=$(probe controls '#32770' | awk -F'\t' -v t="$title" -v c="$caption" '
      $1 == "title" && $2 != t { exit } $1 == "control" { i++ }
      $1 == "control" && $2 == "Button" && $7 == 1 && $8 == 1 && $9 == c { print i - 1; exit }')
    [[ -n $index ]] && break
    sleep 0.1
  done
  if [[ -z $index ]]; then
    fail "no button $caption on the page $title; the page: $(page | tr '\n' '|')"
    return 1
  fi
  probe click '#32770' "$index"
}

install_through_pages() {
  "$quobix_wine" "$work/setup.exe" >/dev/null 2>&1 &
  local setup=$!
  pids+=("$setup")
  # The folder page: the folder offered, 安装 to go on.
  if probe wait '#32770' 60 >/dev/null; then
    probe controls '#32770' >"$work/folder-page.txt"
    expect_eq "the folder page's title" "$(sed -n 's/^title\t//p' "$work/folder-page.txt")" "Quobix7条码生成 安装: 安装目录"
    grep -qF $'\tC:\\Program Files\\Quobix7' "$work/folder-page.txt" && pass "the folder offered" ||
      fail "the folder offered: $(grep -F 'Edit' "$work/folder-page.txt")"
    # (the frame of the folder box is a button too)
    expect_eq "the folder page's buttons" "$(page | grep '^button' | LC_ALL=C sort | tr '\n' '|')" \
      "$(printf '%s\n' 'button 1 安装目录' 'button 1 安装(&I)' 'button 1 浏览(&B)...' 'button 1 取消(&C)' | LC_ALL=C sort | tr '\n' '|')"
  else
    fail "the installer showed no page"
  fi
  press "Quobix7条码生成 安装: 安装目录" "安装(&I)"
  press "Quobix7条码生成 安装: 已完成" "关闭(&L)"
  local status=0
  wait_for 300 bash -c "! kill -0 $setup 2>/dev/null" || fail "the installer did not end"
  wait "$setup" || status=$?
  expect_eq "the installer's exit code" "$status" 0
  expect_eq "installed through the pages" "$(installed_state)" "$expected_installed"
  "$quobix_wine" 'C:\Program Files\Quobix7\uninstall.exe' >/dev/null 2>&1 &
  pids+=("$!")
  press "Quobix7条码生成 卸载: 确认" "卸载(&U)"
  press "Quobix7条码生成 卸载: 完成" "关闭(&L)"
  wait_uninstalled
  expect_eq "uninstalled through the pages" "$(installed_state)" "$expected_removed"
}

# Both ways in one clean prefix: what the first leaves after its uninstall
# is checked to be nothing.
scenario_installer() {
  clean_prefix
  make_installer
  install_silently
  install_through_pages
}

# --- the shell's open ----------------------------------------------------------


# 打开文件 opens nothing and shows nothing: no new window within 2 s (the
# shell's open shows Notepad within half a second), no Notepad, no box.
opens_nothing() {
  local what=$1 before after
  before=$(visible_windows)
  probe click $batch_class $batch_open
  sleep 2
  after=$(visible_windows)
  expect_eq "$what: no new window" "$(comm -13 <(echo "$before") <(echo "$after") | tr '\n' ' ')" ""
  check "$what: no Notepad" bash -c "! '$quobix_wine' '$probe_exe' wait Notepad 0 >/dev/null 2>&1"
}

scenario_open_file() {
  start_xvfb "$work/xvfb.log" 1024x768x24
  quobix_wine_prefix
  # Windows maps .txt to txtfile, whose open runs Notepad; a fresh Wine
  # prefix maps .txt to nothing.
  if [[ $(reg_query 'HKCR\.txt /ve') != txtfile ]]; then
    reg_add 'HKCR\.txt' /ve /d txtfile
  fi
  "$quobix_wine" "$program" >"$work/program.log" 2>&1 &
  pids+=("$!")
  probe wait $main_class 60 >/dev/null || { fail "the main window did not show"; exit 1; }
  probe click $main_class $main_button
  probe wait $batch_class 20 >/dev/null || { fail "the batch window did not show"; exit 1; }

  opens_nothing "before a file is chosen"

  # A GBK file: "AB", CR LF, 中文 (D6D0 CEC4), CR LF.
  local path
  path=$(make_file 'lines 1.txt' 'AB\r\n\xd6\xd0\xce\xc4\r\n')
  probe click $batch_class $batch_choose
  probe choose "$path" 20 >/dev/null || fail "no open-file dialog"
  path_shows() { [[ $(probe text $batch_class $batch_path) == "$1" ]]; }
  wait_for 50 path_shows "$path" || fail "the path box never showed $path"
  probe click $batch_class $batch_open
  if probe wait Notepad 10 >/dev/null; then
    pass "打开文件 opens Notepad"
    titled() { [[ -n $(xdotool search --onlyvisible --name "$1" 2>/dev/null) ]]; }
    wait_for 50 titled 'lines 1\.txt' &&
      pass "Notepad's title holds the file's name" ||
      fail "no window titled with the file's name: $(xdotool search --onlyvisible --name '' getwindowname %@ 2>/dev/null | tr '\n' '|')"
    expect_eq "Notepad shows the GBK file's text" "$(probe text Notepad 0)" $'AB\n中文'
    probe close Notepad || true
    wait_for 50 bash -c "! '$quobix_wine' '$probe_exe' wait Notepad 0 >/dev/null 2>&1" || fail "Notepad did not close"
  else
    fail "打开文件 opened no Notepad within 10 s"
  fi

  # The path of no file: gone, then a folder of that name (which the shell
  # would open in a window of its own).
  rm "$work/lines 1.txt"
  opens_nothing "the chosen file gone"
  mkdir "$work/lines 1.txt"
  opens_nothing "a folder in the file's place"
  expect_eq "no message box" "$(probe box 1 || true)" "none"
}

case $scenario in
installer | open_file) "scenario_$scenario" ;;
*)
  echo "shell_e2e.sh: no scenario $scenario" >&2
  exit 2
  ;;
esac
if ((failures)); then
  echo "shell_e2e.sh $scenario: $failures check(s) failed" >&2
  exit 1
fi
echo "shell_e2e.sh $scenario: all checks passed"
