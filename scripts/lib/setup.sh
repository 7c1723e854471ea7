# shellcheck shell=bash
# Sourced by the scripts of scripts/: puts on the machine what the build
# needs (on Debian bookworm, as root), and builds presets incrementally.

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
wine_tools=$root/tests/wine
# The Windows preset's Wine session (cmake/Wine.cmake), which its tests start and stop.
# shellcheck disable=SC2034 # for the scripts that source this
windows_wine_session=$root/build/windows/wine

required_packages=(
    cmake ninja-build g++ googletest libgtest-dev libbenchmark-dev
    g++-mingw-w64-i686 wine wine32:i386 wine64 xvfb xdotool
    libx11-dev libxi-dev libxtst-dev libsdl2-dev libgtk-3-dev xauth python3
    gcc-mipsel-linux-gnu binutils-mipsel-linux-gnu pcsxr libgl1-mesa-dri
    clang libclang-rt-14-dev llvm
)

installed() {
    [[ $(dpkg-query -W -f='${Status}' "$1" 2>/dev/null) == "install ok installed" ]]
}

install_missing_packages() {
    local missing=() package
    for package in "${required_packages[@]}"; do
        installed "$package" || missing+=("$package")
    done
    [[ ${#missing[@]} -eq 0 ]] && return 0

    if [[ $(id -u) -ne 0 ]]; then
        echo "missing packages: ${missing[*]} (run as root to have them installed)" >&2
        exit 1
    fi
    echo "installing ${missing[*]}"
    if ! dpkg --print-foreign-architectures | grep -qx i386; then
        dpkg --add-architecture i386
    fi
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -q
    apt-get install -q -y --no-install-recommends \
        -o Dpkg::Options::=--force-confdef -o Dpkg::Options::=--force-confold "${missing[@]}"
}

# Configures a preset the first time; later builds let Ninja re-run CMake when
# a CMake file changed.
build_preset() {
    local preset=$1
    if [[ ! -f $root/build/$preset/build.ninja ]]; then
        cmake --preset "$preset"
    fi
    cmake --build --preset "$preset"
}

# The Wine session in DIR stopped on every way out, so that no display or
# wineserver outlives the script.
stop_wine_session_on_exit() {
    # shellcheck disable=SC2064 # the folder is the one given now
    trap "$(printf '%q stop %q' "$wine_tools/wine-session" "$1")" EXIT
    trap 'exit 130' INT TERM
}
