# One small function per kind of target, so a folder's CMakeLists.txt stays a few lines.

set(ORV_WARNINGS -Wall -Wextra)

# orv_add_library(<folder-name> SOURCES ... [DEPS ...])
# Builds the static library orv_<folder-name> from the listed sources.
function(orv_add_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
    add_library(orv_${name} STATIC ${ARG_SOURCES})
    target_include_directories(orv_${name} PUBLIC ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated)
    target_compile_options(orv_${name} PRIVATE ${ORV_WARNINGS})
    target_link_libraries(orv_${name} PUBLIC ${ARG_DEPS})
endfunction()

# orv_add_test(<name> SOURCES ... [DEPS ...] [DISPLAY] [TIMEOUT s])
# One GoogleTest executable registered with CTest. DISPLAY marks tests that need a real X
# display (OpenGL, web engine); scripts/test runs those under xvfb-run.
function(orv_add_test name)
    cmake_parse_arguments(ARG "DISPLAY" "TIMEOUT" "SOURCES;DEPS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_compile_options(${name} PRIVATE ${ORV_WARNINGS})
    target_link_libraries(${name} PRIVATE orv_testsupport ${ARG_DEPS})
    target_compile_definitions(${name} PRIVATE
        ORV_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/tests/data")
    add_test(NAME ${name} COMMAND ${name})
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 120)
    endif()
    set_tests_properties(${name} PROPERTIES TIMEOUT ${ARG_TIMEOUT})
    if(ARG_DISPLAY)
        set_tests_properties(${name} PROPERTIES LABELS display ENVIRONMENT "QT_QPA_PLATFORM=xcb")
    endif()
endfunction()

# orv_add_benchmark(<name> SOURCES ... [DEPS ...])
function(orv_add_benchmark name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_compile_options(${name} PRIVATE ${ORV_WARNINGS})
    target_link_libraries(${name} PRIVATE benchmark::benchmark ${ARG_DEPS})
endfunction()

# orv_add_fuzzer(<name> SOURCES ... [DEPS ...]): a libFuzzer target, only with ORV_FUZZ (clang).
function(orv_add_fuzzer name)
    if(NOT ORV_FUZZ)
        return()
    endif()
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer,address)
    target_link_libraries(${name} PRIVATE ${ARG_DEPS})
    add_dependencies(fuzzers ${name})
endfunction()
