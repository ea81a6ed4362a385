#!/usr/bin/env bash
# Runs a command on a display: the one in DISPLAY, else a private Xvfb
# server (24-bit, 1280 x 1024) that goes when the command ends. Mesa draws
# SDL's OpenGL renderers there in software (llvmpipe).
set -euo pipefail
if [ -n "${DISPLAY:-}" ]; then exec "$@"; fi
exec xvfb-run --auto-servernum --server-args="-screen 0 ${SW_XVFB_SCREEN:-1280x1024x24}" "$@"
