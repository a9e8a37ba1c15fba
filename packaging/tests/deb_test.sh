#!/usr/bin/env bash
# The Debian packages, in three steps that CTest runs in order:
#   deb_test.sh build BUILD_DIR OUT_DIR PACKAGE...
#       cpack -G DEB into OUT_DIR, which must make exactly these packages
#   deb_test.sh check OUT_DIR
#       lintian finds no error in any, and the metadata, desktop entry and
#       icons agree as the daisyworld package holds them
#   deb_test.sh install OUT_DIR EXPORT VERSION
#       installs the packages with apt-get, runs the installed
#       daisyworld-export, compares its files with those of EXPORT (the build
#       tree's), does the same with the installed Python module where its
#       package was made, and removes the packages again. Needs root:
#       skipped (77) otherwise.
set -euo pipefail

# The one file of a package in a folder.
the_deb() {
    local debs=("$1/$2"_*.deb)
    if [ ${#debs[@]} -ne 1 ] || [ ! -f "${debs[0]}" ]; then
        echo "expected one $2_*.deb in $1, found: ${debs[*]}" >&2
        return 1
    fi
    printf '%s\n' "${debs[0]}"
}

# The names of the packages in a folder, sorted.
package_names() {
    local deb
    for deb in "$1"/*.deb; do
        [ -f "$deb" ] && dpkg-deb --field "$deb" Package
    done | sort
}

build() {
    local build_dir=$1 out=$2
    shift 2
    rm -rf "$out"
    cpack -G DEB --config "$build_dir/CPackConfig.cmake" -B "$out"
    local made expected
    made=$(package_names "$out")
    expected=$(printf '%s\n' "$@" | sort)
    if [ "$made" != "$expected" ]; then
        echo "cpack made the packages [${made//$'\n'/ }], not [${expected//$'\n'/ }]" >&2
        return 1
    fi
    local deb
    for deb in "$out"/*.deb; do dpkg-deb --info "$deb"; done
}

check() {
    lintian --fail-on error --info "$1"/*.deb
    local deb
    deb=$(the_deb "$1" daisyworld)
    local tree
    tree=$(mktemp -d)
    # shellcheck disable=SC2064 # the name is fixed now
    trap "rm -rf '$tree'" EXIT
    dpkg-deb --extract "$deb" "$tree"
    appstreamcli validate-tree --no-net --pedantic "$tree"
}

# One run at a time on the machine, whichever tree it comes from. A copy
# installed by a run that was killed before it could remove it is marked, so
# the next run removes it; one installed any other way is left alone.
lock=/run/daisyworld-deb-test.lock
marker=/run/daisyworld-deb-test.installed
# Another apt job on the machine may hold dpkg's lock for minutes: wait.
apt=(apt-get -y -qq -o DPkg::Lock::Timeout=300)

packages=(daisyworld python3-daisyworld)

installed() {
    local package
    for package in "${packages[@]}"; do
        [ "$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null)" = installed ] &&
            return 0
    done
    return 1
}

remove_packages() {
    local package known=()
    for package in "${packages[@]}"; do
        dpkg-query -W "$package" >/dev/null 2>&1 && known+=("$package")
    done
    if [ ${#known[@]} -gt 0 ]; then
        DEBIAN_FRONTEND=noninteractive "${apt[@]}" purge "${known[@]}" >/dev/null
    fi
    if installed; then
        echo "a package of ${packages[*]} is still installed after apt-get purge"
        return 1
    fi
    rm -f "$marker"
}

clean_up() {
    local status=$?
    rm -rf "$work"
    remove_packages || status=1
    exit "$status"
}

install_and_run() {
    local out=$1 build_export=$2 version=$3
    if [ "$(id -u)" -ne 0 ]; then
        echo "deb_install skipped: installing a package needs root (run ./test.sh as root)"
        exit 77
    fi
    local debs=()
    local deb
    for deb in "$out"/*.deb; do debs+=("$(realpath "$deb")"); done

    exec 9>"$lock"
    if ! flock -w 300 9; then
        echo "another run of this test held $lock for 300 s"
        exit 1
    fi
    if installed && [ ! -e "$marker" ]; then
        echo "deb_install skipped: a package of ${packages[*]} is installed that this test" \
            "did not install; it stays (apt-get purge them, then run the test again)"
        exit 77
    fi
    remove_packages

    work=$(mktemp -d)
    trap clean_up EXIT
    : >"$marker"
    DEBIAN_FRONTEND=noninteractive "${apt[@]}" --no-install-recommends install "${debs[@]}" \
        >/dev/null

    # By its full path: a copy under /usr/local would come first on PATH.
    local installed_export=/usr/bin/daisyworld-export
    local got
    got=$("$installed_export" --version)
    if [ "$got" != "daisyworld-export $version" ]; then
        echo "$installed_export --version says '$got', not 'daisyworld-export $version'"
        exit 1
    fi
    local args=(--species 10 --white 0.9 --black 0.1 --heat-then-cool --quiet)
    "$installed_export" "${args[@]}" --csv "$work/installed.csv" --png "$work/installed.png"
    "$build_export" "${args[@]}" --csv "$work/built.csv" --png "$work/built.png"
    cmp "$work/installed.csv" "$work/built.csv"
    cmp "$work/installed.png" "$work/built.png"
    echo "$installed_export $version: the same CSV and PNG as the build tree's"

    [ -f "$(the_deb "$out" python3-daisyworld 2>/dev/null)" ] || return 0
    # Debian's python3, from a folder without the build tree's module, and
    # without a PYTHONPATH that could lead to it.
    local script='
import pathlib, sys, daisyworld
assert daisyworld.__file__.startswith("/usr/lib/python3/dist-packages/"), daisyworld.__file__
for name in ("py.typed", "__init__.pyi"):
    assert (pathlib.Path(daisyworld.__file__).parent / name).is_file(), name
assert daisyworld.__version__ == sys.argv[1], daisyworld.__version__
sys.stdout.buffer.write(daisyworld.sweep(species=10, white=0.9, black=0.1,
                                         heat_then_cool=True).png(chart="window"))'
    (cd "$work" && env -u PYTHONPATH /usr/bin/python3 -c "$script" "$version" >installed-py.png)
    cmp "$work/installed-py.png" "$work/built.png"
    echo "the installed Python module $version: the same PNG as the build tree's tool"
}

step=$1
shift
case "$step" in
build) build "$@" ;;
check) check "$@" ;;
install) install_and_run "$@" ;;
*)
    echo "usage: $0 build|check|install ..." >&2
    exit 2
    ;;
esac
