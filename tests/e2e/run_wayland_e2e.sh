#!/usr/bin/env bash
# Runs wayland_e2e.py against the built program in a headless Wayland compositor and a D-Bus session
# of their own.
#
#   run_wayland_e2e.sh PROGRAM ARTIFACT_DIR WESTON_MODULE DESKTOP_ENTRY
#
# Exit status: the driver's; 77 (skipped) when weston cannot start here, or when a tool is missing
# outside CI (1 when it is missing in CI).
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)
program=$1
artifacts=$2
module=$3
desktop_entry=$4
python=/usr/bin/python3

missing=()
for tool in setsid weston dbus-run-session timeout; do
  command -v "$tool" >/dev/null || missing+=("$tool")
done
[[ -x /usr/libexec/at-spi-bus-launcher || -x /usr/lib/at-spi2-core/at-spi-bus-launcher ]] ||
  missing+=(at-spi-bus-launcher)
"$python" -c 'import pyatspi' 2>/dev/null || missing+=(python3-pyatspi)
[[ -f "$module" ]] || missing+=("$module (libweston-10-dev when configuring)")
if [[ ${#missing[@]} -gt 0 ]]; then
  echo "wayland e2e: missing ${missing[*]}; scripts/install-deps installs them" >&2
  [[ -n "${CI:-}" ]] && exit 1
  exit 77
fi
[[ -x "$program" ]] || { echo "wayland e2e: no program at $program (build vazere-cleaner first)" >&2; exit 1; }
# weston looks for a module named by a relative path in its own folder.
module=$(realpath "$module")

mkdir -p "$artifacts"
rm -f "$artifacts"/*.log "$artifacts"/*.txt
# The compositor's socket and the file its module writes live in a runtime directory of the test's own.
runtime=$(mktemp -d "${TMPDIR:-/tmp}/vazere-wayland-XXXXXX")
chmod 700 "$runtime"
socket=vazere-e2e-$$
weston_log=$artifacts/weston.log

# The compositor, the buses, the driver and the program run in one process group of their own,
# so that whatever ends this script ends all of them.
setsid env -u DISPLAY -u WAYLAND_DISPLAY -u WAYLAND_SOCKET XDG_RUNTIME_DIR="$runtime" \
  VAZERE_WESTON_WINDOWS="$runtime/windows.txt" \
  weston --backend=headless-backend.so --use-pixman --width=1280 --height=800 --socket="$socket" \
  --no-config --idle-time=0 --modules="$module" --log="$weston_log" </dev/null >>"$weston_log" 2>&1 &
weston=$!

end_all() {
  for group in "$@"; do
    kill -TERM -- "-$group" 2>/dev/null
  done
  for group in "$@"; do
    for _ in $(seq 50); do
      kill -0 -- "-$group" 2>/dev/null || break
      sleep 0.2
    done
    kill -KILL -- "-$group" 2>/dev/null
  done
  rm -rf "$runtime"
}
trap 'end_all $weston ${driver:-}; exit 143' TERM INT HUP

# Up when its socket is there; a compositor that ends first, or never listens, cannot run here.
for _ in $(seq 100); do
  [[ -S "$runtime/$socket" ]] && break
  kill -0 "$weston" 2>/dev/null || break
  sleep 0.1
done
if [[ ! -S "$runtime/$socket" ]]; then
  echo "wayland e2e: skipped, weston could not start a headless compositor here:" >&2
  tail -n 20 "$weston_log" >&2 2>/dev/null
  end_all "$weston"
  exit 77
fi

setsid env -u DISPLAY WAYLAND_DISPLAY="$runtime/$socket" VAZERE_WESTON_PID="$weston" \
  VAZERE_WESTON_WINDOWS="$runtime/windows.txt" \
  dbus-run-session -- \
  timeout --kill-after=10 60 "$python" -u "$here/wayland_e2e.py" "$program" "$artifacts" "$desktop_entry" \
  </dev/null &
driver=$!

status=0
wait "$driver" || status=$?
end_all "$driver" "$weston"
exit "$status"
