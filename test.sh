#!/usr/bin/env bash
# Installs what is missing, checks that every source keeps the committed style,
# builds, and runs every test headless: the release tests, the same tests under
# AddressSanitizer and UndefinedBehaviorSanitizer, both programs built for
# Windows with their tests run under Wine (and the Windows ZIP made), then
# each fuzz target for a bounded time. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps

# The committed .clang-format over every tracked source; a file off the style
# fails the run before anything is built.
git ls-files -z -- '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror

export CTEST_PARALLEL_LEVEL=${CTEST_PARALLEL_LEVEL:-$(nproc)}
export QT_QPA_PLATFORM=offscreen

cmake --workflow --preset release
cmake --workflow --preset asan
# The editor's Windows build links a Qt for Windows built from Debian's source;
# the first run builds it into the user's cache, later runs find it there.
./scripts/build-qt-windows
cmake --workflow --preset windows
cmake --workflow --preset fuzz

./scripts/run-fuzzers build/fuzz "${FUZZ_SECONDS:-30}"
echo "All tests passed."
