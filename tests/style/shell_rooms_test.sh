#!/bin/sh
# The shell library's rooms import only downwards: each room may include its own headers, the
# public ones (shell/…, platform/…) and those of the rooms below it; the public headers include
# public ones only.
#   host → bridge → permissions → url → config, encoding; gtk and win32 above them all.
set -u
cd "$(dirname "$0")/../../shell" || exit 2
rank() {
  case "$1" in
    encoding | config) echo 0 ;;
    url) echo 1 ;;
    permissions) echo 2 ;;
    bridge) echo 3 ;;
    host) echo 4 ;;
    gtk | win32) echo 5 ;;
    *) echo unknown ;;
  esac
}
status=0
for dir in src/*/; do
  room=$(basename "$dir")
  own=$(rank "$room")
  if [ "$own" = unknown ]; then
    echo "shell/src/$room/: a room without a place in the order (tests/style/shell_rooms_test.sh)"
    status=1
    continue
  fi
  for target in $(grep -rhoE '#include "[a-z0-9_]+/' "$dir" | sed 's/#include "//; s|/$||' | sort -u); do
    case "$target" in shell | platform | "$room") continue ;; esac
    if [ "$(rank "$target")" = unknown ] || [ "$(rank "$target")" -ge "$own" ]; then
      grep -rlE "#include \"$target/" "$dir" | sed "s|^|shell/|; s|\$|: includes $target/, which is not below $room/|"
      status=1
    fi
  done
done
if grep -rnE '#include "' include | grep -vE '#include "(shell|platform)/'; then
  echo "a public header includes a private one"
  status=1
fi
exit $status
