# shellcheck shell=bash
# Sourced by the scripts of scripts/: puts on the machine what the build
# needs (on Debian bookworm, as root), and builds presets incrementally.

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
wine_tools=$root/tests/wine
# The Windows preset's Wine session (cmake/Wine.cmake), which its tests start and stop.
# shellcheck disable=SC2034 # for the scripts that source this
windows_wine_session=$root/build/windows/wine

# What each job needs. The plugins alone: the Linux one and its settings
# program, the Debian package of them, the Windows DLL.
build_packages=(cmake ninja-build g++)
linux_packages=(libx11-dev libxi-dev libsdl2-dev libgtk-3-dev)
deb_packages=(dpkg-dev)
windows_packages=(g++-mingw-w64-i686)
# The tests, benchmarks and host harness: GoogleTest and Google Benchmark,
# X servers and scripted input, Wine, the emulator bench (pcsxr and a
# PlayStation cross compiler), and the sanitizers' and fuzzers' clang.
test_packages=(googletest libgtest-dev libbenchmark-dev libxtst-dev xvfb xdotool xauth python3)
wine_packages=(wine wine32:i386 wine64)
emulator_packages=(pcsxr gcc-mipsel-linux-gnu binutils-mipsel-linux-gnu libgl1-mesa-dri openbox)
sanitizer_packages=(clang libclang-rt-14-dev llvm)
# Everything, which ./scripts/test needs; a script that needs less sets
# its own list before install_missing_packages.
required_packages=(
    "${build_packages[@]}" "${linux_packages[@]}" "${deb_packages[@]}" "${windows_packages[@]}"
    "${test_packages[@]}" "${wine_packages[@]}" "${emulator_packages[@]}" "${sanitizer_packages[@]}"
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
    if [[ " ${missing[*]} " == *:i386\ * ]] && ! dpkg --print-foreign-architectures | grep -qx i386; then
        dpkg --add-architecture i386
    fi
    export DEBIAN_FRONTEND=noninteractive
    if ! apt-get update -q || ! apt-get install -q -y --no-install-recommends \
        -o Dpkg::Options::=--force-confdef -o Dpkg::Options::=--force-confold "${missing[@]}"; then
        echo "the packages could not be installed: ${missing[*]}" >&2
        exit 1
    fi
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
