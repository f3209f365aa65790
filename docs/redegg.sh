#!/usr/bin/env bash
# Makes the red egg pictures: a fresh sandbox with a full profile, then docs/redegg.script;
# then, against a velnor-backend started for it, the Weibo share of docs/weibo.script.
#   docs/redegg.sh [BUILD_DIR]       (default build, as scripts/run makes it)
source "$(dirname "$0")/sandbox.sh" "$@"
backend_pid=
trap '[ -n "$backend_pid" ] && kill "$backend_pid"; rm -rf "$home"' EXIT
# The profile makes the announcement open to the user.
sandbox_sql "INSERT INTO User (uId, uName, uEmail, babyid) VALUES ('7', '小红', 'mama@example.cn', '11');
   UPDATE BodyCheck SET Hospital = '协和医院';"
for script in redegg weibo; do
  sed "s|share/velnor/bundle/|$build/share/velnor/bundle/|" "docs/$script.script" >"$home/$script.script"
done
run_script 2026-12-18T09:30 "$home/redegg.script"

"$build/bin/velnor-backend" --data "$home/backend" --listen 127.0.0.1:0 >"$home/backend.out" 2>/dev/null &
backend_pid=$!
for _ in $(seq 50); do grep -q '^listening on ' "$home/backend.out" 2>/dev/null && break; sleep 0.1; done
base=$(sed -n 's/^listening on //p' "$home/backend.out")
consumer() { sed -n "s/^$1=//p" "$home/backend/weibo-consumer.ini"; }
run_script 2026-12-18T09:30 "$home/weibo.script" --weibo-api "${base}weibo/" \
  --weibo-key "$(consumer consumer_key)" --weibo-secret "$(consumer consumer_secret)"
