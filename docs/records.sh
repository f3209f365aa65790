#!/usr/bin/env bash
# Makes the record screens' pictures: a fresh sandbox with a full profile, a baby and a day of
# records of every kind, then docs/records.script.
#   docs/records.sh [BUILD_DIR]      (default build, as scripts/run makes it)
source "$(dirname "$0")/sandbox.sh" "$@"
# The profile opens the activity log to the user.
sandbox_sql "INSERT INTO User (uId, uName, uEmail, babyid, bNickname, bSex, bBirthday)
     VALUES ('7', '小红', 'mama@example.cn', '11', '豆豆', 'F', '2026-11-02');
   UPDATE BodyCheck SET Hospital = '协和医院';
   INSERT INTO Sleeping (Date, StartTime, EndTime, Content) VALUES
     ('2026-12-18', '00:00', '05:40', '夜里醒了一次'), ('2026-12-18', '13:00', '14:30', '午睡');
   INSERT INTO feeding (Date, Time, Volume, FoodType, Content) VALUES
     ('2026-12-18', '06:00', '120ml', '母乳', '吃得很好'), ('2026-12-18', '09:30', '90ml', '奶粉', ''),
     ('2026-12-18', '12:00', '100ml', '母乳', '');
   INSERT INTO Growth (Date, Time, Height, Weight, Content) VALUES ('2026-12-18', '10:00', '56.5', '11.2', '体检');
   INSERT INTO Diapers (Date, Time, Color, Content) VALUES ('2026-12-18', '07:00', '0', ''), ('2026-12-18', '11:30', '2', '');
   INSERT INTO Others (Date, Title, StartTime, EndTime, Content) VALUES ('2026-12-18', '散步', '15:00', '16:00', '公园');"
run_script 2026-12-18T16:30 docs/records.script
