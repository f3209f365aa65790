#!/usr/bin/env bash
# Makes the quick log's pictures: a fresh sandbox with a full profile and a day of feedings,
# diapers and a night's sleep, then docs/quicklog.script (the day look at 14:30) and
# docs/quicklog-night.script (the night look at 03:10, a feeding timer running).
#   docs/quicklog.sh [BUILD_DIR]      (default build, as scripts/run makes it)
source "$(dirname "$0")/sandbox.sh" "$@"
sandbox_sql "INSERT INTO User (uId, uName, uEmail, babyid, bNickname, bSex, bBirthday)
     VALUES ('7', '小红', 'mama@example.cn', '11', '豆豆', 'F', '2026-11-02');
   UPDATE BodyCheck SET Hospital = '协和医院';
   INSERT INTO Sleeping (Date, StartTime, EndTime, Content) VALUES
     ('2026-12-17', '22:10', '23:59', '夜醒1次 02:40'), ('2026-12-18', '00:00', '06:55', '夜醒1次 02:40'),
     ('2026-12-18', '12:30', '13:45', '');
   INSERT INTO feeding (Date, Time, Volume, FoodType, Content) VALUES
     ('2026-12-18', '02:40', '', '左侧10分钟 右侧6分钟', ''), ('2026-12-18', '05:50', '', '右侧12分钟', ''),
     ('2026-12-18', '08:40', '', '左侧9分钟 右侧9分钟', ''), ('2026-12-18', '11:20', '90ml', '奶瓶15分钟', ''),
     ('2026-12-18', '14:10', '', '左侧8分钟 右侧7分钟', '');
   INSERT INTO Diapers (Date, Time, Color, Content) VALUES ('2026-12-18', '07:05', '0', '尿湿'), ('2026-12-18', '13:50', '2', '尿湿+大便');"
run_script 2026-12-18T14:30 docs/quicklog.script
run_script 2026-12-19T03:10 docs/quicklog-night.script
