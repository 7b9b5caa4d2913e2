#!/bin/sh
# Starts the desktop program from a build's bin/ folder; without a display it says so and shows how to
# use the command-line tool instead.
set -eu
bin=${1:-build/bin}
if [ -x "$bin/zarn_tel" ] && { [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; }; then
  exec "$bin/zarn_tel"
fi
if [ -x "$bin/zarn_tel" ]; then
  echo "No display found (DISPLAY is not set). Start $bin/zarn_tel on a desktop, or use the command-line tool:" >&2
else
  echo "The desktop program is not built; the command-line tool is:" >&2
fi
echo "  $bin/zarn_tel_cli --help" >&2
[ -x "$bin/zarn_tel_cli" ] && exec "$bin/zarn_tel_cli" --info
exit 1
