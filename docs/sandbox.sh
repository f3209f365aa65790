# Sourced by the docs/*.sh picture makers: `source "$(dirname "$0")/sandbox.sh" "$@"`.
# Goes to the repository, takes the build folder from the first argument (default build, as
# scripts/run makes it), makes a fresh sandbox in $home (removed at exit) and launches the app
# there once, which creates the database.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
build=${1:-build}
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
"$build/bin/velnor" --headless --home "$home" >/dev/null

# Runs SQL on the sandbox's database.
sandbox_sql() { sqlite3 "$home/Documents/Velnor.sqlite" "$1"; }

# Runs a script on the sandbox at a local time: run_script NOW SCRIPT [more velnor options].
run_script() {
  local now=$1 script=$2
  shift 2
  "$build/bin/velnor" --headless --home "$home" --now "$now" "$@" --script "$script"
}
