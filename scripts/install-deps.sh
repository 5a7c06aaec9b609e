#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Brindle need, skipping
# those already present, so both README commands can start from a fresh Debian 12.
set -euo pipefail

packages=(
  # toolchain; lld links the tests' many programs faster than the default linker
  build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev clang-format lld
  # application
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev
  # the screen's translations: lupdate makes the .ts files, lrelease the .qm files; Qt's own
  # texts (the buttons of a message box) in the user's language
  qt6-l10n-tools qt6-translations-l10n
  # decoder: QR detection, camera raw, and the image formats
  libzxing-dev libraw-dev libturbojpeg0-dev libjpeg62-turbo-dev libpng-dev libtiff-dev
  libwebp-dev libgif-dev libstb-dev
  # decoder: Reed-Solomon decoding with erasures, for codewords spoilt where the picture shows it
  libfec-dev
  # decoder: the second QR engine, opened at run time where zxing-cpp cannot read a code
  libzbar-dev
  # HEIC/HEIF and AVIF: read by the decoder, written by the test fixtures
  libheif-dev
  # the capture date of a photograph, from its EXIF, for the name template's {date}
  libexiv2-dev
  # the digest that verifies each file brindle-cli --import copies
  libxxhash-dev
  # test fixtures and the programs the tests drive; exiv2's own program reads back the metadata
  # brindle-cli --metadata writes
  libqrencode-dev xvfb xauth fonts-dejavu-core exiv2
  # the program's tests: X11 to find, picture and close its window, XTest to type and drag in
  # it; the desktop files' checkers
  libx11-dev libxtst-dev desktop-file-utils appstream
  # names on memory cards: an exFAT image mounted through FUSE
  exfatprogs exfat-fuse
  # benchmark: the other readers, the decode floor, the driver and its memory probe
  zxing-cpp-tools zbar-tools libjpeg-turbo-progs python3 time
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  echo "Missing packages: ${missing[*]}" >&2
  echo "Run as root, or install them with: sudo apt-get install ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
apt-get update -q
apt-get install -y -q --no-install-recommends "${missing[@]}"
