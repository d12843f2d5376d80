#!/usr/bin/env bash
# scripts/format --check in clones of a small repository of its own: a full
# clone checks the lines changed since the base of .ci/format-base; a clone
# that lacks that base (a shallow one) checks every C++ file whole and fails
# on any unformatted line, wherever in its history the line came in; a
# folder that is no git checkout fails.
# Usage: check_clones.sh SOURCE-DIR (the tree whose scripts/format and
# .clang-format are checked)
set -uo pipefail
source_dir=$(cd "${1:?usage: check_clones.sh SOURCE-DIR}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
git_() { git -c user.name=format-check -c user.email=format-check@localhost -c init.defaultBranch=main "$@"; }

formatted='int Sum(int a, int b) { return a + b; }'
unformatted='int  Sum( int a,int b ){return a+b;}'

# A repository: the base commit, a commit that records it in
# .ci/format-base, then two more. `where` says which commit brings the
# unformatted line: "base", "middle" (neither the base nor the last),
# "last", or "none".
make_repo() {
  local repo=$1 where=$2 line
  mkdir -p "$repo/scripts" "$repo/.ci"
  cp "$source_dir/scripts/format" "$repo/scripts/"
  cp "$source_dir/.clang-format" "$repo/"
  git_ -C "$repo" init -q
  line=$formatted
  [ "$where" = base ] && line=$unformatted
  printf '%s\n' "$line" >"$repo/base.cpp"
  git_ -C "$repo" add -A && git_ -C "$repo" commit -qm base
  git_ -C "$repo" rev-parse HEAD >"$repo/.ci/format-base"
  git_ -C "$repo" add -A && git_ -C "$repo" commit -qm "record the base"
  line=$formatted
  [ "$where" = middle ] && line=$unformatted
  printf '%s\n' "${line/Sum/Middle}" >"$repo/middle.cpp"
  git_ -C "$repo" add -A && git_ -C "$repo" commit -qm middle
  line=$formatted
  [ "$where" = last ] && line=$unformatted
  printf '%s\n' "${line/Sum/Last}" >"$repo/last.cpp"
  git_ -C "$repo" add -A && git_ -C "$repo" commit -qm last
}

rc=0
# where the line is | clone depth (full: every commit) | exit status | what the output says
cases=(
  "none   full 0 the lines changed since"
  "last   full 1 are not formatted"
  "middle full 1 are not formatted"
  "base   full 0 the lines changed since"
  "none   1    0 every C++ file of the tree is formatted"
  "last   1    1 are not formatted"
  "middle 1    1 are not formatted"
  "middle 2    1 are not formatted"
  "base   2    1 are not formatted"
)
n=0
for c in "${cases[@]}"; do
  read -r where depth want said <<<"$c"
  n=$((n + 1))
  make_repo "$work/repo$n" "$where"
  depth_args=()
  [ "$depth" = full ] || depth_args=(--depth "$depth")
  git clone -q "${depth_args[@]}" "file://$work/repo$n" "$work/clone$n" 2>/dev/null
  out=$(cd "$work/clone$n" && scripts/format --check 2>&1)
  got=$?
  if [ "$got" != "$want" ] || [[ $out != *"$said"* ]]; then
    echo "FAIL: unformatted line in the $where commit, clone depth $depth: exit $got (want $want), output:"
    printf '%s\n' "$out" | sed 's/^/    /'
    rc=1
  else
    echo "ok: unformatted line in the $where commit, clone depth $depth: exit $got"
  fi
done

# No git checkout: no base and no list of files; it fails.
mkdir -p "$work/plain/scripts"
cp "$source_dir/scripts/format" "$work/plain/scripts/"
printf '%s\n' "$formatted" >"$work/plain/a.cpp"
out=$(cd "$work/plain" && scripts/format --check 2>&1)
got=$?
if [ "$got" = 0 ]; then
  echo "FAIL: a folder that is no git checkout passed: $out"
  rc=1
else
  echo "ok: a folder that is no git checkout fails: exit $got"
fi
exit $rc
