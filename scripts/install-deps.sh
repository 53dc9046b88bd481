#!/bin/sh
# Installs what a fresh Debian 12 machine lacks to build, run and test Veltrax 3D.
# Only missing packages are installed, so a second run costs a few dpkg queries.
# Packages install without their recommendations, so everything used at run
# time is named here (wmf2svg needs the fonts-urw-base35 fonts to draw text).
set -e
PACKAGES="g++ cmake ninja-build qt6-base-dev libjpeg62-turbo-dev libjpeg-turbo-progs
googletest libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev xvfb xauth
libwmf-bin fonts-urw-base35 libpng-dev nlohmann-json3-dev"
# --ci: also what the continuous-integration run uses on its machine.
[ "$1" = --ci ] && PACKAGES="$PACKAGES mmdebstrap xdotool imagemagick git"
missing=""
for p in $PACKAGES; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed"; then
        missing="$missing $p"
    fi
done
[ -z "$missing" ] && exit 0
echo "Installing:$missing"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO=sudo
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends $missing
