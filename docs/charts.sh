#!/usr/bin/env bash
# Makes the pictures of the growth chart, the week, the pattern, the totals and the check-up
# summary: a fresh sandbox with a full profile and check-up dates, whose records come in through
# `velnor import` (a growth history of seven months and thirty days of sleep, feedings and
# diapers), then docs/charts.script and `velnor report`.
#   docs/charts.sh [BUILD_DIR]      (default build, as scripts/run makes it)
source "$(dirname "$0")/sandbox.sh" "$@"
sandbox_sql "INSERT INTO User (uId, uName, uEmail, babyid, bNickname, bSex, bBirthday)
     VALUES ('7', '小红', 'mama@example.cn', '11', '豆豆', 'F', '2026-05-10');
   UPDATE BodyCheck SET Hospital = '协和医院', Doctor = '王医生', InitialCheckup = '2026-05-17', RCheckup_1st = '2026-06-10',
     RCheckup_2nd = '2026-11-10', RCheckup_3rd = '2027-01-10', RCheckup_4th = '2027-05-10';"
in="$home/in"
mkdir -p "$in"
bom=$'\xEF\xBB\xBF'
{
  printf '%sDate,Time,Height,Weight,Content\r\n' "$bom"
  printf '2026-05-10,10:00,49.5,7.3,出生\r\n2026-06-10,10:00,54.2,9.6,满月\r\n2026-07-10,10:00,57.8,11.9,\r\n'
  printf '2026-08-10,10:00,60.6,13.6,\r\n2026-09-10,10:00,62.9,14.9,\r\n2026-10-10,10:00,64.8,15.8,\r\n'
  printf '2026-11-10,10:00,66.4,16.5,体检\r\n2026-12-10,10:00,67.9,17.3,\r\n'
} >"$in/Growth.csv"
# Thirty days of sleep, feedings and diapers (2026-11-19 to 2026-12-18), varied day by day: a
# night from the evening to the morning (stored as two pieces, up to 23:59 and from 00:00),
# one or two naps, feedings about every three hours, diapers of changing colours.
{
  printf '%sDate,StartTime,EndTime,Content\r\n' "$bom"
  printf '%sDate,Time,Volume,FoodType,Content\r\n' "$bom" >"$in/Feeding.csv"
  printf '%sDate,Time,Color,Content\r\n' "$bom" >"$in/Diapers.csv"
  for d in $(seq 0 29); do
    day=$(date -u -d "2026-11-19 +$d days" +%F)
    v=$((d * 7 % 5))
    printf '%s,00:00,%02d:%02d,\r\n' "$day" $((5 + v % 3)) $((10 * v))
    printf '%s,%02d:%02d,%02d:%02d,\r\n' "$day" $((12 + v % 2)) $((15 * (v % 4))) $((14 + v % 2)) $((10 * v))
    if ((d % 3 == 0)); then printf '%s,16:30,17:15,\r\n' "$day"; fi
    if ((d < 29)); then printf '%s,%02d:%02d,23:59,\r\n' "$day" $((20 + v % 2)) $((10 * v)); fi
    for ((f = 0; f < 5 + (d + 1) % 3; f++)); do
      printf '%s,%02d:%02d,%d,奶粉,\r\n' "$day" $((2 + f * 3)) $((10 * ((f + d) % 6))) $((90 + 10 * ((f + d) % 4))) >>"$in/Feeding.csv"
    done
    for ((c = 0; c < 4 + d % 3; c++)); do
      printf '%s,%02d:30,%d,\r\n' "$day" $((6 + c * 3)) $(((c * 3 + d) % 5 == 4 ? 0 : (c * 3 + d) % 3)) >>"$in/Diapers.csv"
    done
  done
} >"$in/Sleeping.csv"
"$build/bin/velnor" import --home "$home" "$in"
run_script 2026-12-18T16:30 docs/charts.script
"$build/bin/velnor" report --home "$home" --now 2026-12-18T16:30 --out docs/report.png
"$build/bin/velnor" report --home "$home" --now 2026-12-18T16:30 --out docs/report.pdf
