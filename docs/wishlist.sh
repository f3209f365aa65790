#!/usr/bin/env bash
# Makes the wish-list pictures: a fresh sandbox with a full profile, then docs/wishlist.script.
#   docs/wishlist.sh [BUILD_DIR]       (default build, as scripts/run makes it)
source "$(dirname "$0")/sandbox.sh" "$@"
# The profile opens the wish list to the user.
sandbox_sql "INSERT INTO User (uId, uName, uEmail, babyid, bNickname) VALUES ('7', '小红', 'mama@example.cn', '11', '小宝');
   UPDATE BodyCheck SET Hospital = '协和医院';"
run_script 2026-12-18T09:30 docs/wishlist.script
