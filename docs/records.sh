#!/usr/bin/env bash
# Makes the record screens' pictures: a fresh sandbox with a full profile, a baby and a day of
# records of every kind, then docs/records.script.
#   docs/records.sh [BUILD_DIR]      (default build, as scripts/run makes it)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
# The first launch creates the database; the profile opens the activity log to the user.
"$build/bin/velnor" --headless --home "$home" >/dev/null
sqlite3 "$home/Documents/Velnor.sqlite" \
  "INSERT INTO User (uId, uName, uEmail, babyid, bNickname, bSex, bBirthday)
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
"$build/bin/velnor" --headless --home "$home" --now 2026-12-18T16:30 --script docs/records.script
