#!/usr/bin/env bash
# scripts/build on a small project of its own: a new build folder compiles in batches, a folder
# keeps the way it was made whichever script builds it, and a switch asked for by ORV_BATCHED or
# ORV_DEBUG_INFO is made and said.
set -euo pipefail
source_root=$(cd "$(dirname "$0")/../.." && pwd)
# CI exports both for its own builds; this test sets them itself.
unset ORV_BATCHED ORV_DEBUG_INFO ORV_BUILD_DIR
export ORV_JOBS=1

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/scripts"
cp "$source_root/scripts/build" "$work/scripts/build"
cat > "$work/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.25)
project(BuildFolderModes CXX)
option(ORV_UNITY "" OFF)
set(CMAKE_UNITY_BUILD ${ORV_UNITY})
set(ORV_DEBUG_INFO "full" CACHE STRING "")
if(ORV_DEBUG_INFO STREQUAL "lines")
    add_compile_options(-g1)
endif()
add_executable(probe one.cpp two.cpp)
CMAKE
echo 'int two();' > "$work/one.cpp"
echo 'int main() { return two(); }' >> "$work/one.cpp"
echo 'int two() { return 0; }' > "$work/two.cpp"

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
out="$work/out"
err="$work/err"
# build [VAR=value ...] [-- scripts/build arguments]: runs scripts/build with those variables.
build() {
    local vars=()
    while [ $# -gt 0 ] && [ "$1" != -- ]; do vars+=("$1"); shift; done
    [ $# -gt 0 ] && shift
    env ${vars[@]+"${vars[@]}"} "$work/scripts/build" "$@" >"$out" 2>"$err"
}
value() { sed -n "s/^$2:[A-Z]*=//p" "$work/build/$1/CMakeCache.txt"; }
expect_value() {
    local got
    got=$(value "$1" "$2")
    [ "$got" = "$3" ] || fail "$4: $2 of build/$1 is '$got', not '$3'"
}
expect_quiet() {
    grep -q "compiles again" "$err" && fail "$1: said it switches: $(cat "$err")"
    grep -q "no work to do" "$err" || fail "$1: built something: $(cat "$err")"
}
expect_said() {
    grep -q "$2" "$err" || fail "$1: did not say '$2': $(cat "$err")"
}

# A new folder, whichever build, compiles in batches; the build folder is the last line out.
build || fail "new folder: scripts/build failed: $(cat "$err")"
expect_value default ORV_UNITY ON "new folder"
expect_value default ORV_DEBUG_INFO full "new folder"
[ "$(tail -n 1 "$out")" = "$work/build/default" ] || fail "new folder: printed $(cat "$out")"
build -- --sanitize || fail "new sanitizer folder: scripts/build failed: $(cat "$err")"
expect_value sanitize ORV_UNITY ON "new sanitizer folder"
build ORV_BATCHED=OFF ORV_BUILD_DIR="$work/build/by-file" || fail "new folder, OFF asked"
expect_value by-file ORV_UNITY OFF "new folder, OFF asked"

# Built again as it is: nothing changes, nothing is said.
build || fail "again: scripts/build failed"
expect_quiet "again"

# A switch asked for is made and said; the folder keeps it when nothing is asked.
build ORV_BATCHED=OFF || fail "to file by file: scripts/build failed"
expect_value default ORV_UNITY OFF "to file by file"
expect_said "to file by file" "makes it compile file by file"
build || fail "after the switch: scripts/build failed"
expect_value default ORV_UNITY OFF "after the switch"
expect_quiet "after the switch"
build ORV_BATCHED=ON || fail "back to batches: scripts/build failed"
expect_value default ORV_UNITY ON "back to batches"
expect_said "back to batches" "makes it compile in batches"
build ORV_BATCHED=on || fail "batches asked again"
expect_quiet "batches asked again"

build ORV_DEBUG_INFO=lines || fail "line tables: scripts/build failed"
expect_value default ORV_DEBUG_INFO lines "line tables"
expect_said "line tables" "makes it keep line tables only"
build || fail "after line tables: scripts/build failed"
expect_value default ORV_DEBUG_INFO lines "after line tables"
expect_quiet "after line tables"

# A value that is neither is refused before anything is configured.
for bad in ORV_BATCHED=maybe ORV_DEBUG_INFO=some; do
    if build "$bad"; then
        fail "$bad was taken"
    fi
    expect_said "$bad" "${bad%%=*} is"
done
expect_value default ORV_UNITY ON "after refusals"

if [ "$failures" -gt 0 ]; then
    exit 1
fi
echo "scripts/build: every case holds"
