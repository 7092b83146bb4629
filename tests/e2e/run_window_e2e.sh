#!/usr/bin/env bash
# Runs a driver (window_e2e.py unless named) against the built program in an X server and a D-Bus
# session of its own.
#
#   run_window_e2e.sh PROGRAM ARTIFACT_DIR [DRIVER]
#
# Exit status: the driver's; 77 (skipped) when a tool is missing outside CI, 1 when it is missing in CI.
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)
program=$1
artifacts=$2
driver=${3:-window_e2e.py}
[[ "$driver" == /* ]] || driver=$here/$driver
# Debian's own interpreter: the accessibility bindings are a Debian package, not a pip one.
python=/usr/bin/python3

missing=()
for tool in setsid xvfb-run Xvfb xauth dbus-run-session import convert timeout; do
  command -v "$tool" >/dev/null || missing+=("$tool")
done
[[ -x /usr/libexec/at-spi-bus-launcher || -x /usr/lib/at-spi2-core/at-spi-bus-launcher ]] ||
  missing+=(at-spi-bus-launcher)
"$python" -c 'import pyatspi' 2>/dev/null || missing+=(python3-pyatspi)
if [[ ${#missing[@]} -gt 0 ]]; then
  echo "window e2e: missing ${missing[*]}; scripts/install-deps installs them" >&2
  [[ -n "${CI:-}" ]] && exit 1
  exit 77
fi
[[ -x "$program" ]] || { echo "window e2e: no program at $program (build vazere-cleaner first)" >&2; exit 1; }

mkdir -p "$artifacts"
rm -f "$artifacts"/*.png "$artifacts"/*.log "$artifacts"/*.txt

# The X server does not reset when its last client leaves (-noreset): a client that connects while it
# resets is refused, and before the program comes, the clients come and go.
# The X server, the buses, the driver and the program all run in one process group of their own,
# so that whatever ends this script ends all of them: the driver ends the program and the
# accessibility bus itself, and the group is ended after it in any case.
setsid xvfb-run --auto-servernum --server-args="-screen 0 1280x800x24 -nolisten tcp -noreset" \
  dbus-run-session -- \
  timeout --kill-after=10 100 "$python" -u "$driver" "$program" "$artifacts" </dev/null &
group=$!

end_group() {
  kill -TERM -- "-$group" 2>/dev/null || return 0
  for _ in $(seq 50); do
    kill -0 -- "-$group" 2>/dev/null || return 0
    sleep 0.2
  done
  kill -KILL -- "-$group" 2>/dev/null || true
}
trap 'end_group; exit 143' TERM INT HUP

status=0
wait "$group" || status=$?
end_group
exit "$status"
