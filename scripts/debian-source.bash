# Debian's own source packages, sourced by the scripts that build libraries
# from them: apt fetches each, checking its .dsc against the signed Sources
# index. Nothing comes from elsewhere.
# shellcheck shell=bash

# FreeType's own CMake build with none of its optional compression or image
# libraries, as every build of it from source here takes it.
# shellcheck disable=SC2034
freetype_cmake_options=(-DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON)

# debian_source_version BINARY: the source package and version ("SOURCE
# VERSION") of the native architecture's installed BINARY, as other
# architectures' may be installed beside it (the cross builds install them).
debian_source_version() {
  dpkg-query -W -f '${source:Package} ${source:Version}' "$1:$(dpkg --print-architecture)"
}

# debian_source DIR SOURCE=VERSION...: unpacks each source package into DIR,
# adding a deb-src entry beside each Debian archive the machine installs
# from when there is none.
debian_source() {
  local dir=$1
  shift
  scripts/install-deps --minimal dpkg-dev xz-utils bzip2 >/dev/null
  if ! grep -rqs '^Types:.*deb-src\|^deb-src ' /etc/apt/sources.list /etc/apt/sources.list.d/; then
    [ "$(id -u)" -eq 0 ] || { echo "debian_source: no deb-src entry and not root to add one" >&2; return 1; }
    sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources \
      >/etc/apt/sources.list.d/deb-src.sources
    apt-get -o DPkg::Lock::Timeout=900 update -qq
  fi
  mkdir -p "$dir"
  (cd "$dir" && apt-get -o APT::Sandbox::User=root source -qq "$@" >/dev/null)
}
