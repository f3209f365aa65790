#!/usr/bin/env bash
# Makes docs/window-1024x768.png: the app in its window on a 1024 x 768 display, as a person on
# a small laptop screen first sees it (the home screen of a profile, at the scale that fits).
#   docs/window.sh [BUILD_DIR]      (default build, as scripts/run makes it)
source "$(dirname "$0")/sandbox.sh" "$@"
sandbox_sql "INSERT INTO User (uId, uName, uEmail, babyid, bNickname, bSex, bBirthday)
     VALUES ('7', '小红', 'mama@example.cn', '11', '豆豆', 'F', '2026-11-02');"
screen=$(mktemp -d)
trap 'kill "${app:-}" "${xvfb:-}" 2>/dev/null || true; rm -rf "$home" "$screen"' EXIT
exec 3> >(cat >"$screen/display")
Xvfb -displayfd 3 -screen 0 1024x768x24 -fbdir "$screen" -nolisten tcp 2>/dev/null &
xvfb=$!
for _ in $(seq 100); do [ -s "$screen/display" ] && break; sleep 0.1; done
DISPLAY=":$(tr -d '\n' <"$screen/display")" "$build/bin/velnor" --window --home "$home" >/dev/null 2>&1 &
app=$!
# The start hint in the status bar goes after a few seconds; the picture is taken after it.
sleep 7
python3 docs/xwd-to-png.py "$screen/Xvfb_screen0" docs/window-1024x768.png
echo "docs: wrote docs/window-1024x768.png"
