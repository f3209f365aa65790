# Sourced by the docs/*.sh picture makers: `source "$(dirname "$0")/sandbox.sh" "$@"`.
# Goes to the repository, takes the build folder from the first argument (default build, as
# scripts/run makes it), makes a fresh sandbox in $home (removed at exit) and launches the app
# there once, which creates the database.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
build=${1:-build}
# The sandboxes keep their passwords in their own folder, never in the desktop's keyring.
export VELNOR_KEYCHAIN=file
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
"$build/bin/velnor" --headless --home "$home" >/dev/null

# Runs SQL on the sandbox's database.
sandbox_sql() { sqlite3 "$home/Documents/Velnor.sqlite" "$1"; }

# Runs a script on the sandbox at a local time: run_script NOW SCRIPT [more velnor options].
# The answers are printed; one that reports a failed command fails the run, since the pictures
# after it would not show what the script meant.
run_script() {
  local now=$1 script=$2 answers
  shift 2
  answers=$("$build/bin/velnor" --headless --home "$home" --now "$now" "$@" --script "$script")
  printf '%s\n' "$answers"
  if grep -q '^{"ok":false' <<<"$answers"; then
    echo "docs: a command of $script failed (see its answers above)" >&2
    return 1
  fi
}
