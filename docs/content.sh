#!/usr/bin/env bash
# Makes docs/tips.png, docs/calendar.png and docs/settings.png: a fresh sandbox with a full
# profile, a due date and three stored tips, then docs/content.script.
#   docs/content.sh [BUILD_DIR]       (default build, as scripts/run makes it)
source "$(dirname "$0")/sandbox.sh" "$@"
# The profile opens the tips and fills the settings' account (the next launch moves the
# password into the credential store); the due date picks the calendar's page (140 days to go
# on the script's day).
sandbox_sql "INSERT INTO User (uId, uName, uEmail, uPass, babyid, bBirthday)
     VALUES ('7', '小红', 'mama@example.cn', 'secret1', '11', '2027-05-07');
   UPDATE BodyCheck SET Hospital = '协和医院';
   INSERT INTO pushmsg (msg, datestr, updt) VALUES
     ('欢迎使用Zarnet百宝袋！在这里记录宝宝的每一天。', '20261216090000', ''),
     ('孕中期每天补充钙和铁，多吃奶制品、瘦肉和绿叶蔬菜。', '20261217090000', ''),
     ('复检提醒：后天上午九点在协和医院做复检，记得空腹，带上产检本。', '20261218090000', '');"
run_script 2026-12-18T09:30 docs/content.script
