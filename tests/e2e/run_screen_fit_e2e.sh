#!/usr/bin/env bash
# Runs screen_fit_e2e.py against the built program on X screens of several sizes, each with an X
# server, a window manager and a D-Bus session of its own.
#
#   run_screen_fit_e2e.sh PROGRAM ARTIFACT_DIR
#
# Exit status: 0 when the window fits every screen, 1 when it does not; 77 (skipped) when a tool is
# missing outside CI, 1 when it is missing in CI.
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)
program=$1
artifacts=$2
python=/usr/bin/python3
# The smallest a laptop of old had, a netbook's, and a common one: the first two are smaller than
# the window, the first smaller than its least size once the title bar is taken off.
SCREENS=(800x560 1024x600 1366x768)

missing=()
for tool in setsid Xvfb dbus-run-session openbox xprop xwininfo import timeout; do
  command -v "$tool" >/dev/null || missing+=("$tool")
done
[[ -x /usr/libexec/at-spi-bus-launcher || -x /usr/lib/at-spi2-core/at-spi-bus-launcher ]] ||
  missing+=(at-spi-bus-launcher)
"$python" -c 'import pyatspi' 2>/dev/null || missing+=(python3-pyatspi)
if [[ ${#missing[@]} -gt 0 ]]; then
  echo "screen fit e2e: missing ${missing[*]}; scripts/install-deps installs them" >&2
  [[ -n "${CI:-}" ]] && exit 1
  exit 77
fi
[[ -x "$program" ]] || { echo "screen fit e2e: no program at $program (build vazere-cleaner first)" >&2; exit 1; }

mkdir -p "$artifacts"
rm -f "$artifacts"/*.png "$artifacts"/*.log "$artifacts"/*.txt

group=
end_group() {
  [[ -n "$group" ]] || return 0
  kill -TERM -- "-$group" 2>/dev/null || return 0
  for _ in $(seq 50); do
    kill -0 -- "-$group" 2>/dev/null || return 0
    sleep 0.2
  done
  kill -KILL -- "-$group" 2>/dev/null || true
}
trap 'end_group; exit 143' TERM INT HUP

status=0
for screen in "${SCREENS[@]}"; do
  # Each screen's X server, window manager, buses, driver and program in one process group of
  # their own, ended as a whole after the driver.
  setsid dbus-run-session -- \
    timeout --kill-after=10 60 "$python" -u "$here/screen_fit_e2e.py" "$program" "$artifacts" "$screen" </dev/null &
  group=$!
  wait "$group" || status=1
  end_group
  group=
done
exit "$status"
