# shellcheck shell=bash
# Sourced, not run: by scripts/test and by tests/scripts/tool_coverage_test.sh,
# so that the stages and the test of what they call name binutils alike.
#
# For clang++ CMake prefers LLVM's archiver and linker where a machine has
# them (they come with neither clang nor install-deps), and binutils' where it
# does not; the stages name binutils', which both compilers link with, so that
# they build alike on every machine.

# binutils_args: the CMake arguments that name binutils' linker, archiver and
# ranlib as PATH finds them at the call, one a line.
binutils_args() {
  printf '%s\n' "-DCMAKE_LINKER=$(command -v ld)" "-DCMAKE_AR=$(command -v ar)" "-DCMAKE_RANLIB=$(command -v ranlib)"
}
