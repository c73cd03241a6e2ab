#!/usr/bin/env bash
# The record of the programs a run calls, and its judgement against the rows
# of scripts/install-deps: a build that starts to call a compiler, a build
# tool or any program that neither the base system has nor the rows bring
# must fail the check, and naming it in the rows must mend that.
#
#   tool_coverage_test.sh SOURCE_DIR
set -uo pipefail
root=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

for program in g++ clang++ make cmake python3 dpkg-query apt-cache; do
  if ! command -v "$program" >/dev/null; then
    echo "skipped: $program is not installed (scripts/install-deps brings it)"
    exit 77
  fi
done

failures=0
fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}

# record NAME COMMAND...: runs COMMAND with PATH holding stand-ins only; the
# record goes to $scratch/NAME.log.
record() {
  local name=$1; shift
  "$root/scripts/record-tool-calls" "$scratch/$name" >/dev/null
  : >"$scratch/$name.log"
  PATH="$scratch/$name/bin" KOR_TOOL_LOG="$scratch/$name.log" "$@" >"$scratch/$name.out" 2>&1 ||
    fail "$name: the recorded command failed: $(tail -5 "$scratch/$name.out")"
}

# rows_without PACKAGE...: the rows of scripts/install-deps less those of the packages.
rows_without() {
  local file="$scratch/rows-without-$*"
  file=${file// /-}
  "$root/scripts/install-deps" --table | awk -v gone=" $* " 'index(gone, " " $3 " ") == 0' >"$file"
  echo "$file"
}
all_rows=$(rows_without)

# judge CASE EXPECTED LOG ROWS [NAMED...]: EXPECTED is pass or fail; a failure
# must name each of NAMED (an extended regular expression) as not covered.
judge() {
  local case=$1 expected=$2 log=$3 rows=$4 verdict=pass named
  shift 4
  "$root/scripts/check-tool-coverage" "$log" "$rows" >"$scratch/verdict" 2>&1 || verdict=fail
  [ "$verdict" = "$expected" ] || fail "$case: expected $expected, got $verdict: $(cat "$scratch/verdict")"
  for named in "$@"; do
    grep -Eq "^not covered: ($named) " "$scratch/verdict" || fail "$case: $named is not named: $(cat "$scratch/verdict")"
  done
}

# A small CMake project with a static library, configured and built the way
# the stages do it, binutils named (CMake takes gmake for make where it can).
mkdir -p "$scratch/project"
cat >"$scratch/project/CMakeLists.txt" <<'EOF'
cmake_minimum_required(VERSION 3.20)
project(probe LANGUAGES CXX)
add_library(probe_parts STATIC parts.cpp)
add_executable(probe main.cpp)
target_link_libraries(probe PRIVATE probe_parts)
EOF
echo 'int part() { return 0; }' >"$scratch/project/parts.cpp"
echo 'int part(); int main() { return part(); }' >"$scratch/project/main.cpp"
# build_with COMPILER [CMAKE_ARGUMENT...]
build_with() {
  local compiler=$1; shift
  cmake -S "$scratch/project" -B "$scratch/build-$compiler-$#" -DCMAKE_CXX_COMPILER="$compiler" "$@" &&
    cmake --build "$scratch/build-$compiler-$#"
}
# The stages' own naming of binutils, taken before PATH holds stand-ins.
# shellcheck source=scripts/binutils-args.sh
source "$root/scripts/binutils-args.sh"
mapfile -t binutils < <(binutils_args)

record gxx build_with g++ "${binutils[@]}"
record clang build_with clang++ "${binutils[@]}"
grep -q "^g++	" "$scratch/gxx.log" || fail "the g++ build's record lacks g++: $(sort -u "$scratch/gxx.log")"
grep -Eq "^g?make	" "$scratch/gxx.log" || fail "the g++ build's record lacks make: $(sort -u "$scratch/gxx.log")"
grep -q "^clang++	" "$scratch/clang.log" || fail "the clang++ build's record lacks clang++"

judge "a g++ build with every row" pass "$scratch/gxx.log" "$all_rows"
judge "a clang++ build with every row" pass "$scratch/clang.log" "$all_rows"
judge "a clang++ build with no row for clang" fail "$scratch/clang.log" "$(rows_without clang)" "clang\+\+"
judge "a make build with no row for make" fail "$scratch/gxx.log" "$(rows_without make)" "g?make"
judge "a g++ build with no row for g++" fail "$scratch/gxx.log" "$(rows_without g++)" "g\+\+"
judge "a build with no rows at all for its tools" fail "$scratch/gxx.log" "$(rows_without cmake make g++)" \
  cmake "g?make" "g\+\+"

# Left to itself, CMake takes LLVM's archiver for clang++ where the machine has
# it, though neither clang nor the rows bring it: the stages name binutils'.
if command -v llvm-ar >/dev/null; then
  record clang-own build_with clang++
  judge "a clang++ build that lets CMake pick LLVM's archiver" fail "$scratch/clang-own.log" "$all_rows" "llvm-ar"
fi

# A stage that moves to another generator is caught too, where the machine has one.
if command -v ninja >/dev/null; then
  record ninja build_with g++ -G Ninja "${binutils[@]}"
  judge "a Ninja build" fail "$scratch/ninja.log" "$all_rows" ninja
fi

# Base-system programs need no row: the shell, coreutils, sed, grep, dpkg.
record base sh -c 'sed -n 1p /etc/os-release; ls / | grep -c . ; dpkg-query -W dpkg; env true'
judge "base-system programs with no rows" pass "$scratch/base.log" "$(rows_without cmake make g++ python3 clang)"

# A program that no package holds is never covered, wherever it sits.
mkdir -p "$scratch/programs"
printf '#!/bin/sh\nexit 0\n' >"$scratch/programs/frobnicate"
chmod +x "$scratch/programs/frobnicate"
PATH="$scratch/programs:$PATH" "$root/scripts/record-tool-calls" "$scratch/own" >/dev/null
: >"$scratch/own.log"
PATH="$scratch/own/bin" KOR_TOOL_LOG="$scratch/own.log" frobnicate || fail "frobnicate did not run through its stand-in"
judge "a program from no package" fail "$scratch/own.log" "$all_rows" frobnicate

# An empty record proves nothing.
: >"$scratch/empty.log"
judge "an empty record" fail "$scratch/empty.log" "$all_rows"

# Recording from a PATH of stand-ins records the programs behind them.
PATH="$scratch/gxx/bin" "$root/scripts/record-tool-calls" "$scratch/nested" >/dev/null
: >"$scratch/nested.log"
PATH="$scratch/nested/bin" KOR_TOOL_LOG="$scratch/nested.log" g++ --version >/dev/null
nested=$(cut -f2 "$scratch/nested.log")
behind=$(awk -F'\t' '$1 == "g++" { print $2 }' "$scratch/gxx/bin/.tool-shims")
[ "$nested" = "$behind" ] || fail "recorded through stand-ins: '$nested', not $behind"

[ $failures -eq 0 ] || exit 1
echo "tool coverage: every case judged as expected"
