#!/usr/bin/env bash
# Makes docs/redegg.png: a fresh sandbox with a full profile, then docs/redegg.script.
#   docs/redegg.sh [BUILD_DIR]       (default build, as scripts/run makes it)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
# The first launch creates the database; the profile makes the announcement open to the user.
"$build/bin/velnor" --headless --home "$home" >/dev/null
sqlite3 "$home/Documents/Velnor.sqlite" \
  "INSERT INTO User (uId, uName, uEmail, babyid) VALUES ('7', '小红', 'mama@example.cn', '11');
   UPDATE BodyCheck SET Hospital = '协和医院';"
sed "s|share/velnor/bundle/|$build/share/velnor/bundle/|" docs/redegg.script >"$home/redegg.script"
"$build/bin/velnor" --headless --home "$home" --now 2026-12-18T09:30 --script "$home/redegg.script"
