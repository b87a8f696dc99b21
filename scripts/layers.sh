#!/usr/bin/env bash
# Checks every folder of the tree against the README's table of layers: a file may include
# headers of its own folder and of the folders its row names, and of no other folder of the
# tree. Prints each include that breaks the table and fails; silent when all is well. Run by
# every build (the target `layers`) and by .ci/run before anything is built.
set -euo pipefail
cd "$(dirname "$0")/.."

# The rows of the table under the header "| folder | may include |".
table=$(awk '/^\| folder \| may include/ { on = 1; next }
             on && /^\|-/ { next }
             on && /^\|/ { print; next }
             on { exit }' README.md)
if [[ -z "$table" ]]; then
  echo "layers: README.md has no table of layers" >&2
  exit 1
fi

# One pass over every folder the table names: grep finds the includes of a path inside the tree,
# awk keeps those the folder's row does not allow. Only folders of the tree count; a header of
# a package (<QWidget>, "sqlite3.h") does not.
folders=$(cut -d'|' -f2 <<<"$table" | tr -d '` ')
for folder in $folders; do
  if [[ ! -d "$folder" ]]; then
    echo "layers: README.md names $folder, which is no folder of the tree" >&2
    exit 1
  fi
done
# shellcheck disable=SC2086 # one argument per folder
grep -rnoE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"][a-z_]+/[^">]*' \
    --include='*.h' --include='*.cpp' $folders |
  awk -v table="$table" '
    BEGIN {
      n = split(table, rows, "\n")
      for (i = 1; i <= n; i++) {
        split(rows[i], cell, "|")
        folder = cell[2]; gsub(/[` ]/, "", folder)
        may = cell[3]; gsub(/[` ]/, "", may)
        known[folder] = 1
        allowed[folder] = "," may ","
      }
    }
    # The folder a path belongs to: platform/X for the platform, the first component otherwise.
    function owner(path, parts) {
      split(path, parts, "/")
      return parts[1] == "platform" ? parts[1] "/" parts[2] : parts[1]
    }
    {
      split($0, f, ":")
      path = $0; sub(/.*include[[:space:]]*[<"]/, "", path)
      from = ""
      for (k in known) if (index(f[1], k "/") == 1 && length(k) > length(from)) from = k
      to = owner(path)
      if (to == from) next
      if (!(to in known) && to != "tests" && to != "bench") next
      if (index(allowed[from], "," to ",") == 0) {
        printf "%s:%s: %s must not include %s (README.md, layers)\n", f[1], f[2], from, to > "/dev/stderr"
        bad = 1
      }
    }
    END { exit bad }'
