#!/usr/bin/env bash
# Builds everything and runs every test through CTest.
#   ./test.sh             the suite (build/), then the web page in Chromium
#                         (build-web/)
#   ./test.sh --sanitize  the suite under AddressSanitizer, LeakSanitizer and
#                         UndefinedBehaviorSanitizer (build-sanitize/)
#   ./test.sh --fuzz      each fuzz target for 60 seconds from its seed corpus
#                         (build-fuzz/, clang)
#   ./test.sh --lint      clang-tidy over our sources (build-lint/, clang)
set -euo pipefail
cd "$(dirname "$0")"
# The suite runs in one known locale; tests that need another set it.
export LC_ALL=C.UTF-8
source scripts/setup.sh

fuzz_targets=(fuzz_strtoint fuzz_val fuzz_formatvalue fuzz_request fuzz_scanaxis fuzz_scanoptions
              fuzz_exportoptions fuzz_svgtext)

sanitize() {
    daisy_install
    # With debug information the reports name files and lines.
    daisy_build build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDAISY_SANITIZE=ON
    cd build-sanitize
    QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$(nproc)"
    echo "Web page test skipped: the page's WebAssembly has no sanitized build."
}

fuzz() {
    # llvm brings llvm-symbolizer, which puts names on the stacks of a report.
    daisy_install clang libclang-rt-14-dev llvm
    local seconds=${DAISY_FUZZ_SECONDS:-60}
    CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=Release \
        -DDAISY_FUZZ=ON -DDAISY_SANITIZE=ON -DDAISY_BENCH=OFF >/dev/null
    cmake --build build-fuzz --parallel "$(nproc)" --target "${fuzz_targets[@]}"

    export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
    export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
    export LSAN_OPTIONS="suppressions=$PWD/fuzz/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
    local target name work log failed=()
    for target in "${fuzz_targets[@]}"; do
        name=${target#fuzz_}
        work=build-fuzz/corpus/$name
        log=build-fuzz/logs/$name.log
        rm -rf "$work" "build-fuzz/findings/$name"
        mkdir -p "$work" "build-fuzz/findings/$name" build-fuzz/logs
        cp fuzz/corpus/"$name"/* "$work"/
        echo "== $target: $seconds s from fuzz/corpus/$name"
        if "build-fuzz/fuzz/$target" -max_total_time="$seconds" -timeout=20 -use_value_profile=1 \
            -print_final_stats=1 -artifact_prefix="build-fuzz/findings/$name/" "$work" \
            >"$log" 2>&1; then
            grep -E '^stat::(number_of_executed_units|new_units_added)' "$log"
        else
            tail -n 40 "$log"
            failed+=("$target")
        fi
    done
    if [ ${#failed[@]} -ne 0 ]; then
        echo "Findings in ${failed[*]}: logs in build-fuzz/logs, inputs in build-fuzz/findings" >&2
        return 1
    fi
}

lint() {
    daisy_install clang clang-tidy
    CC=clang CXX=clang++ cmake -S . -B build-lint -DCMAKE_BUILD_TYPE=Release \
        -DDAISY_FUZZ=ON -DDAISY_SANITIZE=ON -DDAISY_BENCH=ON >/dev/null
    # Our sources only: not the build trees, not the files moc generates.
    local ours="^$PWD/(bench|chart|conversions|experiment|fuzz|lattice|model|picture|platform|request|tests|tools|window)/"
    local files
    mapfile -t files < <(grep -o '"file": "[^"]*"' build-lint/compile_commands.json |
        cut -d'"' -f4 | grep -E "$ours" | sort -u)
    echo "clang-tidy: ${#files[@]} files"
    if ! printf '%s\n' "${files[@]}" |
        xargs -P "$(nproc)" -n 1 clang-tidy -p build-lint --quiet --header-filter="$ours" \
            2> >(grep -v ' generated\.$' >&2); then
        echo "clang-tidy: findings above" >&2
        return 1
    fi
    echo "clang-tidy: no findings"
}

case "${1:-}" in
"")
    daisy_install
    daisy_build build
    (cd build && QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$(nproc)")
    web/check.sh
    ;;
--sanitize) sanitize ;;
--fuzz) fuzz ;;
--lint) lint ;;
*)
    echo "usage: $0 [--sanitize | --fuzz | --lint]" >&2
    exit 2
    ;;
esac
