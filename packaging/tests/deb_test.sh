#!/usr/bin/env bash
# The Debian package, in three steps that CTest runs in order:
#   deb_test.sh build BUILD_DIR OUT_DIR      cpack -G DEB into OUT_DIR
#   deb_test.sh check OUT_DIR                lintian finds no error, and
#                                            the metadata, desktop entry and
#                                            icons agree as the package holds
#                                            them
#   deb_test.sh install OUT_DIR EXPORT VERSION
#       installs the package with apt-get, runs the installed
#       daisyworld-export, compares its files with those of EXPORT (the build
#       tree's), and removes the package again. Needs root: skipped (77)
#       otherwise.
set -euo pipefail

the_deb() {
    local debs=("$1"/daisyworld_*.deb)
    if [ ${#debs[@]} -ne 1 ] || [ ! -f "${debs[0]}" ]; then
        echo "expected one daisyworld_*.deb in $1, found: ${debs[*]}" >&2
        return 1
    fi
    printf '%s\n' "${debs[0]}"
}

build() {
    local build_dir=$1 out=$2
    rm -rf "$out"
    cpack -G DEB --config "$build_dir/CPackConfig.cmake" -B "$out"
    local deb
    deb=$(the_deb "$out")
    dpkg-deb --info "$deb"
}

check() {
    local deb
    deb=$(the_deb "$1")
    lintian --fail-on error --info "$deb"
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

installed() {
    [ "$(dpkg-query -W -f='${db:Status-Status}' daisyworld 2>/dev/null)" = installed ]
}

remove_package() {
    if dpkg-query -W daisyworld >/dev/null 2>&1; then
        DEBIAN_FRONTEND=noninteractive "${apt[@]}" purge daisyworld >/dev/null
    fi
    if installed; then
        echo "daisyworld is still installed after apt-get purge"
        return 1
    fi
    rm -f "$marker"
}

clean_up() {
    local status=$?
    rm -rf "$work"
    remove_package || status=1
    exit "$status"
}

install_and_run() {
    local out=$1 build_export=$2 version=$3
    if [ "$(id -u)" -ne 0 ]; then
        echo "deb_install skipped: installing a package needs root (run ./test.sh as root)"
        exit 77
    fi
    local deb
    deb=$(the_deb "$out")
    deb=$(realpath "$deb")

    exec 9>"$lock"
    if ! flock -w 300 9; then
        echo "another run of this test held $lock for 300 s"
        exit 1
    fi
    if installed && [ ! -e "$marker" ]; then
        echo "deb_install skipped: a daisyworld package is installed that this test did not" \
            "install; it stays (apt-get purge daisyworld, then run the test again)"
        exit 77
    fi
    remove_package

    work=$(mktemp -d)
    trap clean_up EXIT
    : >"$marker"
    DEBIAN_FRONTEND=noninteractive "${apt[@]}" --no-install-recommends install "$deb" >/dev/null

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
