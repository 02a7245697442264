#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the file names among Glyra's arguments whole (absolute), so that they still name the
# same files after the caller changes folder. Options are kept, and the values of Qt's options
# that are not files; --print's value and everything after "--" are file names.
# Sourced: whole_args ARG... fills the array WHOLE_ARGS. Run: prints the result, one a line.

glyra_qt_value_options=" -platform -platformpluginpath -platformtheme -plugin -style -session -display -geometry -title -name -qwindowgeometry -qwindowicon -qwindowtitle -qmljsdebugger "

glyra_whole() { case "$1" in /*) printf '%s' "$1" ;; *) printf '%s/%s' "$PWD" "$1" ;; esac; }

whole_args() {
  WHOLE_ARGS=()
  local a keep_next=0 only_files=0
  for a in "$@"; do
    if [ "$keep_next" -eq 1 ]; then
      WHOLE_ARGS+=("$a"); keep_next=0
    elif [ "$only_files" -eq 1 ]; then
      WHOLE_ARGS+=("$(glyra_whole "$a")")
    else
      case "$a" in
        --) WHOLE_ARGS+=("$a"); only_files=1 ;;
        --print=*) WHOLE_ARGS+=("--print=$(glyra_whole "${a#--print=}")") ;;
        -*) WHOLE_ARGS+=("$a"); case "$glyra_qt_value_options" in *" $a "*) keep_next=1 ;; esac ;;
        *) WHOLE_ARGS+=("$(glyra_whole "$a")") ;;
      esac
    fi
  done
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  set -euo pipefail
  whole_args "$@"
  for a in ${WHOLE_ARGS[@]+"${WHOLE_ARGS[@]}"}; do printf '%s\n' "$a"; done
fi
