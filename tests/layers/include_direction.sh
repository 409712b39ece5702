#!/usr/bin/env bash
# Fails when a layer's folder includes a header of a layer above it. The
# layers, lowest first: base, symbology, render, app, hotkeys, ui. A folder
# may include its own headers and those of the layers below. The layers that
# stand apart (hotkeys: nothing of the barcode) include from no other layer.
#
#   include_direction.sh SOURCE_DIR
set -euo pipefail
root=${1:?usage: include_direction.sh SOURCE_DIR}
layers=(base symbology render app hotkeys ui)
# Layers that stand apart (hotkeys: nothing of the barcode) include from no
# other layer.
apart=(hotkeys)
# The front ends stand side by side on the top layer; neither includes the
# other, and no layer below includes them.
front_ends=(ui win32)

failed=0
for ((rank = 0; rank < ${#layers[@]} + ${#front_ends[@]} - 1; ++rank)); do
  if ((rank < ${#layers[@]} - 1)); then
    folder=${layers[rank]}
    above=("${layers[@]:rank+1}" "${front_ends[@]:1}")
  else
    folder=${front_ends[rank - ${#layers[@]} + 1]}
    above=()
    for other in "${front_ends[@]}"; do [[ $other == "$folder" ]] || above+=("$other"); done
  fi
  if [[ ! -d $root/$folder ]]; then
    echo "include_direction: no folder $folder/ under $root" >&2
    failed=1
    continue
  fi
  ((${#above[@]})) || continue
  pattern="^[[:space:]]*#[[:space:]]*include[[:space:]]*[\"<]($(IFS='|'; echo "${above[*]}"))/"
  # -r over the folder; every hit is a file, line and the include itself.
  while IFS= read -r hit; do
    echo "include_direction: $folder/ includes from a layer above it: ${hit#"$root"/}" >&2
    failed=1
  done < <(grep -rnE --include='*.h' --include='*.cpp' "$pattern" "$root/$folder" || true)
done

for folder in "${apart[@]}"; do
  others=()
  for layer in "${layers[@]}"; do [[ $layer == "$folder" ]] || others+=("$layer"); done
  pattern="^[[:space:]]*#[[:space:]]*include[[:space:]]*[\"<]($(IFS='|'; echo "${others[*]}"))/"
  while IFS= read -r hit; do
    echo "include_direction: $folder/ stands apart but includes from another layer: ${hit#"$root"/}" >&2
    failed=1
  done < <(grep -rnE --include='*.h' --include='*.cpp' "$pattern" "$root/$folder" || true)
done

# The front ends see hotkeys/ through its public headers alone: ui/ the Qt
# facility, win32/ (no Qt) the key facts. Every other header there (the
# backends' interface, the X connection and error trap) is private to it.
declare -A hotkeys_public=([ui]="hotkeys.h" [win32]="keymap.h registry.h typing.h burst.h")
for folder in "${front_ends[@]}"; do
  while IFS= read -r hit; do
    header=$(sed -E 's|.*["<]hotkeys/([^">]*)[">].*|\1|' <<<"$hit")
    [[ " ${hotkeys_public[$folder]} " == *" $header "* ]] && continue
    echo "include_direction: $folder/ includes a header private to hotkeys/: ${hit#"$root"/}" >&2
    failed=1
  done < <(grep -rnE --include='*.h' --include='*.cpp' '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]hotkeys/' \
    "$root/$folder" || true)
done

# Within a front end no two parts include each other, directly or through
# other parts: a part is a header with its source (canvas.h, canvas.cpp),
# and tsort finds a loop among the parts' includes.
for folder in "${front_ends[@]}"; do
  loops=$(grep -rHoE --include='*.h' --include='*.cpp' "^[[:space:]]*#[[:space:]]*include[[:space:]]*\"$folder/[^\"]+\"" \
    "$root/$folder" |
    sed -E "s|^.*/([^/]+)\.(h\|cpp):.*\"$folder/([^\"]+)\.h\"|\1 \3|" |
    awk '$1 != $2' | tsort 2>&1 >/dev/null | grep -v 'input contains a loop' || true)
  if [[ -n $loops ]]; then
    echo "include_direction: parts of $folder/ include each other:" ${loops//tsort: /} >&2
    failed=1
  fi
done

if ((failed)); then
  echo "include_direction: the layers are ${layers[*]}, each including only from itself and those before it;" \
    "${apart[*]} from itself only; the front ends ${front_ends[*]} not each other, nor their parts each other," \
    "and hotkeys/ only through its public headers (ui: ${hotkeys_public[ui]}; win32: ${hotkeys_public[win32]})" >&2
  exit 1
fi
echo "include_direction: ${layers[*]} include only downwards, ${front_ends[*]} not each other," \
  "nor their parts each other, and hotkeys/ only through its public headers"
