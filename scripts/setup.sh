# Sourced by run.sh, test.sh and bench.sh: installs what the build needs on
# Debian 12 when it is missing, then configures and builds one tree.

DAISY_PACKAGES=(g++ cmake make pkg-config qt6-base-dev libgl-dev libgtest-dev libgmock-dev
                libbenchmark-dev fonts-dejavu-core fonts-liberation2 xvfb xauth xdotool x11-utils
                python3-dev python3-pybind11 python3-numpy python3-pytest python3-distributed
                parallel librsvg2-bin groff-base appstream desktop-file-utils dpkg-dev file
                lintian slurm-wlm munge librandom123-dev python3-venv python3-pip
                python3-setuptools python3-wheel python3-matplotlib python3-pandas
                python3-nbclient python3-nbformat python3-ipykernel python3-mypy
                python3-xarray python3-ipywidgets ccache)
# The web page's build (Emscripten, the font cut to Latin-1) and its test's
# browser.
DAISY_WEB_PACKAGES=(emscripten node-acorn fonttools python3-brotli)
DAISY_BROWSER_PACKAGES=(chromium)

daisy_install() {
    local missing=() pkg
    for pkg in "${DAISY_PACKAGES[@]}" "$@"; do
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' \
            || missing+=("$pkg")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq "${missing[@]}" >/dev/null
}

# daisy_build DIR [cmake options...]
# Through ccache, with the sources' absolute paths in its keys (no
# CCACHE_BASEDIR): the pip test's build of the Python module, in another
# folder, then finds what this one compiled.
daisy_build() {
    local dir=$1 launcher=()
    shift
    command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" "$@" >/dev/null
    env -u CCACHE_BASEDIR cmake --build "$dir" --parallel "$(nproc)"
}
