# Runs a Windows program under Wine: sh wine-run.sh PROGRAM ARGS...
# WINE and WINESERVER name Wine's loader and server, WINEPREFIX the prefix,
# which the first run makes.
#
# Wine's server and its background services outlive the program that starts
# them and keep its output open, so whoever reads that output (CTest, the test
# discovery of the build) would wait for them to leave. They are started here,
# once, detached from every output, and stay 30 seconds after the last program
# ends, which also spares each test Wine's start-up. The lock keeps parallel
# first runs from making the prefix twice; what starts here does not hold it.
set -eu
mkdir -p "$WINEPREFIX"
(
  flock 9
  if "$WINESERVER" -p30 </dev/null >/dev/null 2>&1 9>&-; then
    "$WINE" wineboot -i </dev/null >/dev/null 2>&1 9>&-
  fi
) 9>"$WINEPREFIX.lock"
exec "$WINE" "$@"
