#!/usr/bin/env bash
# What README.md names exists under that name: paths in the tree, the build
# directories and what they hold, CMake targets and ctests, the stages of
# scripts/test as it prints them, the fuzz targets and the packages that
# scripts/install-deps installs.
#
#   readme_test.sh SOURCE_DIR
set -uo pipefail
root=$1
readme="$root/README.md"
failures=0
fail() {
  echo "FAILED: README.md $*"
  failures=$((failures + 1))
}

# Every `quoted` span of the README, one a line.
spans=$(grep -o '`[^`]*`' "$readme" | tr -d '`' | sort -u)
mapfile -t cmake_files < <(find "$root" -path "$root/build*" -prune -o \( -name CMakeLists.txt -o -name '*.cmake' \) -print)

# Targets are declared by add_executable, add_library, add_custom_target or the
# project's own kor_add_* functions (first argument).
declared_target() {
  grep -Eqs "(add_executable|add_library|add_custom_target|kor_add_[a-z_]+)\($1([ )]|$)" "${cmake_files[@]}"
}
declared_test() {
  grep -Eqs "add_test\(NAME $1([ )]|$)" "${cmake_files[@]}"
}
# A build directory some script or a command of the README configures.
made_build_dir() {
  grep -qs "\$root/$1\b" "$root"/scripts/* || grep -Eq -- "-B $1( |$)" "$readme"
}

while IFS= read -r span; do
  word=${span%% *}
  case "$word" in
    build*/*)
      dir=${word%%/*}
      made_build_dir "$dir" || fail "names $word, but nothing makes $dir/"
      last=${word##*/}
      case "$last" in
        kor_*.corpus) declared_target "${last%.corpus}" || fail "names $word, whose target does not exist" ;;
        kor_*) declared_target "$last" || fail "names $word, whose target does not exist" ;;
      esac
      ;;
    values/* | collections/* | model/* | binding/* | platform/* | tests/* | bench/* | examples/* | fuzz/* | \
      scripts/* | cmake/* | .ci/*)
      [ -e "$root/$word" ] || fail "names $word, which is not in the tree"
      ;;
    [a-z]*/)
      # A directory of the layout table, relative to its row's own directory or the top.
      [ -e "$root/$word" ] || [ -n "$(find "$root" -path "$root/build*" -prune -o -type d -path "*/${word%/}" -print -quit)" ] ||
        fail "names the directory $word, which is not in the tree"
      ;;
    kor_*::* | kor_*\(*) ;;
    kor_*) declared_target "$word" || fail "names the target $word, which is not declared" ;;
    model.* | scripts.* | examples.* | fuzz.*)
      declared_test "$word" || fail "names the ctest $word, which is not declared"
      ;;
  esac
done <<<"$spans"

# The stages, as scripts/test prints them, are the rows of the README's table.
script_stages=$(sed -n 's/^stage "\([^"]*\)".*/\1/p' "$root/scripts/test" | sort)
readme_stages=$(sed -n '/^| stage | build dir |/,/^$/p' "$readme" | sed -n '3,$s/^| \([^|]*[^ |]\) |.*/\1/p' | sort)
[ -n "$script_stages" ] || fail "is compared with no stage: scripts/test declares none this test can read"
[ "$script_stages" = "$readme_stages" ] ||
  fail "names the stages differently from scripts/test:$(diff <(echo "$readme_stages") <(echo "$script_stages") | sed 's/^/ /')"

# Every fuzz target's source is described.
while IFS= read -r source; do
  grep -q "fuzz/$source" "$readme" || fail "does not describe the fuzz target fuzz/$source"
done < <(sed -n 's/^kor_add_fuzzer([a-z_]* \([^ ]*\) .*/\1/p' "$root/fuzz/CMakeLists.txt")

# Every package scripts/install-deps installs is in the README's list.
while read -r _ _ package _; do
  grep -q "\`$package\`" "$readme" || fail "does not list the package $package of scripts/install-deps"
done < <("$root/scripts/install-deps" --table)

[ $failures -eq 0 ] || exit 1
echo "README.md names only what exists"
