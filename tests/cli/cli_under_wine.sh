#!/bin/sh
# Stands for zarn_tel_cli in the command-line tool's cases: runs the Windows build's zarn_tel_cli.exe
# (ZARN_WINDOWS_CLI) under Wine with the same arguments, input and output.
# The arguments are UTF-8: Wine reads them by the locale.
LC_ALL=C.UTF-8 exec "$(dirname "$0")/../../scripts/wine-run.sh" "$ZARN_WINDOWS_CLI" "$@"
