# Runs a Windows program under Wine: sh wine-run.sh PROGRAM ARGS...
# WINE and WINESERVER name Wine's loader and server, WINEPREFIX the prefix,
# which the first run makes.
#
# Wine's server and its background services outlive the program that starts
# them and keep its output open, so whoever reads that output (CTest, the test
# discovery of the build) would wait for them to leave. They are started here,
# once, detached from every output, and stay 30 seconds after the last program
# ends, which also spares each test Wine's start-up. The desktop process is one
# of them: left to the first program with a window, it would keep that
# program's output open. The lock keeps parallel first runs from making the
# prefix twice; what starts here does not hold it.
set -eu
mkdir -p "$WINEPREFIX"
(
  flock 9
  if "$WINESERVER" -p30 </dev/null >/dev/null 2>&1 9>&-; then
    # A failed start-up is said, not fatal: the program's own run then shows
    # whether Wine can run it, and why not.
    "$WINE" wineboot -i </dev/null >/dev/null 2>&1 9>&- ||
      echo "wine-run.sh: Wine's start-up in $WINEPREFIX failed ($?)" >&2
    "$WINE" explorer.exe /desktop </dev/null >/dev/null 2>&1 9>&- &
  fi
) 9>"$WINEPREFIX.lock"

# Wine maps file names through the Unix locale's character set: a UTF-8 one,
# whatever the caller has, so that every name reaches its file. Its language
# gives Windows its code page: 1252 for C.UTF-8; SAMPLEDEX_WINE_LOCALE names
# another, such as ja_JP.UTF-8 for 932.
export LC_ALL="${SAMPLEDEX_WINE_LOCALE:-C.UTF-8}"

# Qt's settings for the program. Wine passes no Unix variable named QT_* on to
# Windows programs, but passes WINEQT_* as QT_*. Qt's messages go to stderr,
# not to the debugger's channel; the fonts of the offscreen platform, which on
# Windows looks in Qt's own folder only, are the system's DejaVu fonts.
: "${QT_FORCE_STDERR_LOGGING:=1}"
: "${QT_QPA_FONTDIR:=Z:/usr/share/fonts/truetype/dejavu}"
export QT_FORCE_STDERR_LOGGING QT_QPA_FONTDIR
for name in $(env | sed -n 's/^\(QT_[A-Za-z0-9_]*\)=.*/\1/p'); do
  eval "export WINE$name=\"\$$name\""
done

# Now and then glibc's loader fails an assertion in _dl_fini while Wine's
# process ends, after the program itself has finished, and the run ends with
# 127. Such a run is said so and made once more; the second run's output and
# status are the run's. The program's output is kept until it ends, so that
# the repeated run's stands alone.
output=$(mktemp)
errors=$(mktemp)
status=$(mktemp)
trap 'cat "$output"; rm -f "$output" "$errors" "$status"' EXIT
trap 'exit 143' TERM
trap 'exit 130' INT
run() {
  : >"$output"
  { "$WINE" "$@" 2>&1 >"$output"; echo $? >"$status"; } | tee "$errors" >&2
  return "$(cat "$status")"
}
loader_failed_at_exit() {
  [ "$1" -eq 127 ] && grep -q '_dl_fini: Assertion' "$errors"
}
result=0
run "$@" || result=$?
if loader_failed_at_exit "$result"; then
  echo "wine-run.sh: Wine's loader failed an assertion as $1 ended; running it once more" >&2
  result=0
  run "$@" || result=$?
fi
exit "$result"
