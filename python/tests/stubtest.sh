#!/usr/bin/env bash
# The package's type stubs against the package as built: mypy's stubtest
# imports it and compares every name, signature and property with the
# stubs. Exits 77 (skipped) where mypy is missing (Debian: python3-mypy).
# Usage: stubtest.sh PYTHON
set -euo pipefail
python=$1
here=$(dirname "$0")
if ! "$python" -c "import mypy.stubtest" 2>/dev/null; then
    echo "skipped: $python cannot import mypy.stubtest (Debian: python3-mypy)"
    exit 77
fi
exec "$python" -m mypy.stubtest --mypy-config-file "$here/mypy.ini" \
    --allowlist "$here/stubtest_allowlist.txt" daisyworld
