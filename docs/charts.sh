#!/usr/bin/env bash
# Makes the pictures of the growth chart and the week: a fresh sandbox with a full profile, whose
# records come in through `velnor import` (a growth history of seven months and a week of sleep,
# feedings and diapers), then docs/charts.script.
#   docs/charts.sh [BUILD_DIR]      (default build, as scripts/run makes it)
source "$(dirname "$0")/sandbox.sh" "$@"
sandbox_sql "INSERT INTO User (uId, uName, uEmail, babyid, bNickname, bSex, bBirthday)
     VALUES ('7', '小红', 'mama@example.cn', '11', '豆豆', 'F', '2026-05-10');
   UPDATE BodyCheck SET Hospital = '协和医院';"
in="$home/in"
mkdir -p "$in"
bom=$'\xEF\xBB\xBF'
{
  printf '%sDate,Time,Height,Weight,Content\r\n' "$bom"
  printf '2026-05-10,10:00,49.5,7.3,出生\r\n2026-06-10,10:00,54.2,9.6,满月\r\n2026-07-10,10:00,57.8,11.9,\r\n'
  printf '2026-08-10,10:00,60.6,13.6,\r\n2026-09-10,10:00,62.9,14.9,\r\n2026-10-10,10:00,64.8,15.8,\r\n'
  printf '2026-11-10,10:00,66.4,16.5,体检\r\n2026-12-10,10:00,67.9,17.3,\r\n'
} >"$in/Growth.csv"
sleep=("00:00,05:40|13:00,14:30|21:00,23:59" "00:00,06:10|12:30,14:00|20:30,23:59" "00:00,04:50|13:30,15:30|21:30,23:59"
  "00:00,06:30|12:00,13:00|20:45,23:59" "00:00,05:55|13:00,15:00|21:15,23:59" "00:00,06:45|12:45,14:15|21:00,23:59"
  "00:00,05:30|13:00,14:30")
feeds=(5 6 5 7 6 6 4)
diapers=("0 0 2 1" "0 2 2 0 1" "0 0 1" "2 0 0 4 1 0" "0 1 2 0" "0 0 2 2 1" "0 3")
{
  printf '%sDate,StartTime,EndTime,Content\r\n' "$bom"
  for d in 0 1 2 3 4 5 6; do
    IFS='|' read -ra parts <<<"${sleep[$d]}"
    for p in "${parts[@]}"; do printf '2026-12-%02d,%s,\r\n' $((12 + d)) "$p"; done
  done
} >"$in/Sleeping.csv"
{
  printf '%sDate,Time,Volume,FoodType,Content\r\n' "$bom"
  for d in 0 1 2 3 4 5 6; do
    for ((f = 0; f < feeds[d]; f++)); do printf '2026-12-%02d,%02d:00,%d,奶粉,\r\n' $((12 + d)) $((2 + f * 3)) $((90 + 10 * ((f + d) % 4))); done
  done
} >"$in/Feeding.csv"
{
  printf '%sDate,Time,Color,Content\r\n' "$bom"
  for d in 0 1 2 3 4 5 6; do
    h=6
    for c in ${diapers[$d]}; do printf '2026-12-%02d,%02d:30,%s,\r\n' $((12 + d)) $h "$c"; h=$((h + 3)); done
  done
} >"$in/Diapers.csv"
"$build/bin/velnor" import --home "$home" "$in"
run_script 2026-12-18T16:30 docs/charts.script
