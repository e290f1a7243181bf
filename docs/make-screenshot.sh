#!/usr/bin/env bash
# Takes docs/screenshot.png: the real dialog, started on a private Xvfb, captured with
# ImageMagick's import. Needs a built program (./scripts/run.sh or ./scripts/test.sh).
# OUTPUT names another file; the dialog speaks the language of LANGUAGE (or LC_ALL, LANG), so
#   LANGUAGE=de OUTPUT=/tmp/de.png docs/make-screenshot.sh
# shows whether the German labels fit.
set -euo pipefail
cd "$(dirname "$0")/.."
PROGRAM=${PROGRAM:-build/app/zandrel}
OUTPUT=${OUTPUT:-docs/screenshot.png}

if [ -z "${ZANDREL_SHOT_INNER:-}" ]; then
  ZANDREL_SHOT_INNER=1 exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" "$0" "$@"
fi

home=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$home"' EXIT
HOME=$home NO_AT_BRIDGE=1 "$PROGRAM" &
pid=$!
window=""
for _ in $(seq 100); do
  window=$(xdotool search --onlyvisible --pid "$pid" --name '^ZANDREL ' 2>/dev/null | head -1) || true
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || { echo "the dialog did not appear" >&2; exit 1; }
sleep 1  # let it paint
import -window "$window" "$OUTPUT"
echo "wrote $OUTPUT"
