#!/bin/sh
# Stands for zarn_tel_cli in the command-line tool's cases: runs the Windows build's zarn_tel_cli.exe
# (ZARN_WINDOWS_CLI) under Wine with the same arguments, input and output.
exec "$(dirname "$0")/../../scripts/wine-run.sh" "$ZARN_WINDOWS_CLI" "$@"
