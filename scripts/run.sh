#!/bin/sh
# Builds Veltrax 3D and starts it on the bundled demo workspace.
# Without a display it runs under a virtual X server.
set -e
cd "$(dirname "$0")/.."
scripts/build.sh
if [ -z "$DISPLAY" ] && [ -z "$WAYLAND_DISPLAY" ]; then
    exec xvfb-run -a -s "-screen 0 1280x1024x24" build/veltrax build/WORKSPCE/DEMO.WSP "$@"
fi
exec build/veltrax build/WORKSPCE/DEMO.WSP "$@"
