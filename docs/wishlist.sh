#!/usr/bin/env bash
# Makes the wish-list pictures: a fresh sandbox with a full profile, then docs/wishlist.script.
#   docs/wishlist.sh [BUILD_DIR]       (default build, as scripts/run makes it)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
# The first launch creates the database; the profile opens the wish list to the user.
"$build/bin/velnor" --headless --home "$home" >/dev/null
sqlite3 "$home/Documents/Velnor.sqlite" \
  "INSERT INTO User (uId, uName, uEmail, babyid, bNickname) VALUES ('7', '小红', 'mama@example.cn', '11', '小宝');
   UPDATE BodyCheck SET Hospital = '协和医院';"
"$build/bin/velnor" --headless --home "$home" --now 2026-12-18T09:30 --script docs/wishlist.script
