# One small function per kind of target, so a folder's CMakeLists.txt stays a few lines.

set(ORV_WARNINGS -Wall -Wextra)
# In a batch every file but the first is an included file to GCC, which then takes a test
# fixture in an anonymous namespace for a header type leaking out of its file.
if(CMAKE_UNITY_BUILD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    list(APPEND ORV_WARNINGS -Wno-subobject-linkage)
endif()

# Code generation of test programs. GCC takes several times longer to optimise a test file at -O2
# (GoogleTest's macros expand to many small functions and lambdas to inline) than at -Og, and full
# debug information doubles the objects the linker reads; a test gains nothing from either. The
# libraries under test keep the build's own options, so tests still run the code as shipped.
set(ORV_TEST_CODEGEN -Og -g1)

# Precompiled headers
#
# The standard and Qt headers are compiled once per build folder into a few shared precompiled
# headers, and every library, test and benchmark reuses one of them:
#   std      the standard library, for targets that link no Qt
#   qtcore   std and the Qt Core headers nearly every file includes
#   widgets  qtcore and QWidget, for targets that link Qt Widgets
#   tests    qtcore and GoogleTest, for every test
# A target takes the richest one its links allow; the choice waits for the end of the configure,
# when every target it links exists. Each shared header lives in an object library of its own
# (orv_pch_<kind>) that links just what its headers need.
# The lists hold what most files of their users include anyway. A header a file does not need
# still costs it time (GCC instantiates the header's templates in every file that loads it), so a
# longer list makes the build slower, not faster.
# GCC uses a precompiled header only when the code-generation options match and every macro it
# reads is defined as it was when it was built; the extra macros of a target (QT_NETWORK_LIB,
# ORV_TEST_DATA_DIR) are read by none of these headers. Headers that read per-target macros stay
# out: QtTest reads QT_TESTCASE_BUILDDIR. -Winvalid-pch (added by CMake) names any file that
# cannot use its header. -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON builds without them.
# A batched build (ORV_UNITY) uses none: loading one of these headers costs a compile several
# processor seconds (most of it reading and placing 130–170 MB), about what a batch of eight
# files spends parsing the same headers once, so with batches they no longer pay for themselves.
set(ORV_PCH_std
    <algorithm> <atomic> <chrono> <cstddef> <cstdint> <cstdlib> <cstring> <functional> <list>
    <map> <memory> <mutex> <optional> <set> <string> <string_view> <utility> <vector>)
set(ORV_PCH_qtcore ${ORV_PCH_std} <QObject> <QString> <QStringList>)
set(ORV_PCH_widgets ${ORV_PCH_qtcore} <QWidget>)
set(ORV_PCH_tests ${ORV_PCH_qtcore} <gtest/gtest.h>)
set(ORV_PCH_LINKS_std "")
set(ORV_PCH_LINKS_qtcore Qt6::Core)
set(ORV_PCH_LINKS_widgets Qt6::Widgets)
set(ORV_PCH_LINKS_tests Qt6::Core GTest::gtest)

# Queues <target> for a shared precompiled header of <kind>, or of the kind its links allow.
function(_orv_use_pch target kind)
    set_property(GLOBAL APPEND PROPERTY ORV_PCH_QUEUE "${target}=${kind}")
    get_property(deferred GLOBAL PROPERTY ORV_PCH_DEFERRED)
    if(NOT deferred)
        set_property(GLOBAL PROPERTY ORV_PCH_DEFERRED ON)
        cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL _orv_assign_pch)
    endif()
endfunction()

# Sets <out> to 2 when <target> links Qt Widgets, 1 when it links other Qt modules, else 0,
# following the links of the libraries it links.
function(_orv_qt_level target out)
    set(level 0)
    set(seen ${target})
    get_target_property(pending ${target} LINK_LIBRARIES)
    while(pending)
        list(POP_FRONT pending item)
        string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" item "${item}")
        if(item MATCHES "^Qt6?::Widgets$")
            set(level 2)
            break()
        elseif(item MATCHES "^Qt6?::")
            set(level 1)
        elseif(TARGET ${item} AND NOT item IN_LIST seen)
            list(APPEND seen ${item})
            get_target_property(links ${item} INTERFACE_LINK_LIBRARIES)
            if(links)
                list(APPEND pending ${links})
            endif()
        endif()
    endwhile()
    set(${out} ${level} PARENT_SCOPE)
endfunction()

# Runs once at the end of the configure: gives every queued target its shared header.
function(_orv_assign_pch)
    if(CMAKE_DISABLE_PRECOMPILE_HEADERS OR CMAKE_UNITY_BUILD)
        return()
    endif()
    set(kinds std qtcore widgets)
    get_property(queue GLOBAL PROPERTY ORV_PCH_QUEUE)
    foreach(entry IN LISTS queue)
        string(REPLACE "=" ";" entry "${entry}")
        list(GET entry 0 target)
        list(GET entry 1 kind)
        if(kind STREQUAL "by-links")
            _orv_qt_level(${target} level)
            list(GET kinds ${level} kind)
        endif()
        if(NOT TARGET orv_pch_${kind})
            file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/pch/empty.cpp CONTENT "")
            add_library(orv_pch_${kind} OBJECT EXCLUDE_FROM_ALL ${CMAKE_BINARY_DIR}/pch/empty.cpp)
            set_target_properties(orv_pch_${kind} PROPERTIES AUTOMOC OFF)
            target_compile_options(orv_pch_${kind} PRIVATE ${ORV_WARNINGS})
            if(kind STREQUAL "tests")
                target_compile_options(orv_pch_${kind} PRIVATE ${ORV_TEST_CODEGEN})
            endif()
            target_link_libraries(orv_pch_${kind} PRIVATE ${ORV_PCH_LINKS_${kind}})
            target_precompile_headers(orv_pch_${kind} PRIVATE ${ORV_PCH_${kind}})
            if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
                # ccache reuses a clang header only when it records no file time stamps.
                target_compile_options(orv_pch_${kind} PRIVATE "SHELL:-Xclang -fno-pch-timestamp")
            endif()
        endif()
        target_precompile_headers(${target} REUSE_FROM orv_pch_${kind})
        # Most targets have no Q_OBJECT class, so their moc file is empty: loading a header
        # there costs more than it saves where the moc file has a few classes.
        get_target_property(dir ${target} BINARY_DIR)
        set_source_files_properties(${dir}/${target}_autogen/mocs_compilation.cpp
            TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    endforeach()
endfunction()

# orv_add_library(<folder-name> SOURCES ... [DEPS ...])
# Builds the static library orv_<folder-name> from the listed sources.
function(orv_add_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
    add_library(orv_${name} STATIC ${ARG_SOURCES})
    target_include_directories(orv_${name} PUBLIC ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated)
    target_compile_options(orv_${name} PRIVATE ${ORV_WARNINGS})
    target_link_libraries(orv_${name} PUBLIC ${ARG_DEPS})
    _orv_use_pch(orv_${name} by-links)
endfunction()

# orv_add_test(<name> SOURCES ... [DEPS ...] [PATHS NAME=value ...] [DISPLAY] [TIMEOUT s])
# One GoogleTest executable registered with CTest. DISPLAY marks tests that need a real X
# display (OpenGL, web engine); scripts/test runs those under xvfb-run, one at a time.
# Paths of the checkout and the build folder (the folder's tests/data as ORV_TEST_DATA_DIR, and
# each PATHS entry, generator expressions allowed) reach the test's sources as string macros in
# a generated "TestPaths.h" that only the files needing them include. On the command line they
# would make every file of the test differ between two clones, and no clone would reuse the
# compiler cache of another.
function(orv_add_test name)
    cmake_parse_arguments(ARG "DISPLAY" "TIMEOUT" "SOURCES;DEPS;PATHS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_compile_options(${name} PRIVATE ${ORV_WARNINGS} ${ORV_TEST_CODEGEN})
    target_link_libraries(${name} PRIVATE orv_testsupport ${ARG_DEPS})
    set(paths_dir ${CMAKE_CURRENT_BINARY_DIR}/${name}_paths)
    set(paths "#pragma once\n#define ORV_TEST_DATA_DIR \"${CMAKE_CURRENT_SOURCE_DIR}/tests/data\"\n")
    foreach(entry IN LISTS ARG_PATHS)
        string(REGEX REPLACE "^([A-Za-z0-9_]+)=(.*)$" "#define \\1 \"\\2\"\n" line "${entry}")
        string(APPEND paths "${line}")
    endforeach()
    file(GENERATE OUTPUT ${paths_dir}/TestPaths.h CONTENT "${paths}")
    target_include_directories(${name} PRIVATE ${paths_dir})
    _orv_use_pch(${name} tests)
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT ${ORV_TEST_TIMEOUT})
    endif()
    _orv_add_suite_tests(${name} ${ARG_TIMEOUT} "${ARG_DISPLAY}" ${ARG_SOURCES})
endfunction()

# Registers one CTest test per GoogleTest suite of a test program (<program>.<Suite>), so CTest
# spreads a large program over every core, and a last one (<program>) that runs whatever no suite
# test names: suites added since the last configure, so nothing is ever left out. The suites are
# read from the sources' TEST, TEST_F and TEST_P lines at configure time.
function(_orv_add_suite_tests name timeout display)
    set(suites "")
    foreach(source IN LISTS ARGN)
        if(NOT source MATCHES "Test\\.cpp$")
            continue()
        endif()
        file(STRINGS ${CMAKE_CURRENT_SOURCE_DIR}/${source} lines
             REGEX "^[ \t]*TEST(_F|_P)?\\([ \t]*[A-Za-z0-9_]+")
        foreach(line IN LISTS lines)
            string(REGEX REPLACE "^[ \t]*TEST(_F|_P)?\\([ \t]*([A-Za-z0-9_]+).*$" "\\2" suite "${line}")
            list(APPEND suites ${suite})
        endforeach()
    endforeach()
    list(REMOVE_DUPLICATES suites)
    set(tests "")
    set(covered "")
    foreach(suite IN LISTS suites)
        # A parameterised suite runs as <Instance>/<Suite>.
        set(filter "${suite}.*:*/${suite}.*")
        add_test(NAME ${name}.${suite} COMMAND ${name} --gtest_filter=${filter})
        list(APPEND tests ${name}.${suite})
        list(APPEND covered ${filter})
    endforeach()
    if(covered)
        string(JOIN ":" covered ${covered})
        add_test(NAME ${name} COMMAND ${name} "--gtest_filter=-${covered}")
    else()
        add_test(NAME ${name} COMMAND ${name})
    endif()
    list(APPEND tests ${name})
    set_tests_properties(${tests} PROPERTIES TIMEOUT ${timeout})
    if(display)
        # They share the one X server the run gives them (xvfb-run) and take its focus and read
        # its screen back: one at a time, however many tests CTest runs at once.
        set_tests_properties(${tests} PROPERTIES LABELS display ENVIRONMENT "QT_QPA_PLATFORM=xcb"
                                                 RESOURCE_LOCK shared-x-display)
    endif()
endfunction()

# orv_add_benchmark(<name> SOURCES ... [DEPS ...])
function(orv_add_benchmark name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_compile_options(${name} PRIVATE ${ORV_WARNINGS})
    target_link_libraries(${name} PRIVATE benchmark::benchmark ${ARG_DEPS})
    _orv_use_pch(${name} by-links)
endfunction()

# orv_add_fuzzer(<name> SOURCES ... [DEPS ...]): a libFuzzer target, only with ORV_FUZZ (clang).
# It builds with options of its own, so it takes no shared precompiled header.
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

# Marks the tests of a program that runs pages in the system's web engine. Under AddressSanitizer
# the engine's own code frees some objects through a pointer of another size (its sized delete
# does not match), which would stop every such test before it checks anything of ours: that one
# check is off for these tests, every other stays on.
function(orv_web_engine_tests name)
    if(NOT ORV_SANITIZE)
        return()
    endif()
    get_property(registered DIRECTORY PROPERTY TESTS)
    foreach(test IN LISTS registered)
        if(test STREQUAL name OR test MATCHES "^${name}\\.")
            set_tests_properties(${test} PROPERTIES ENVIRONMENT
                "QT_QPA_PLATFORM=xcb;ASAN_OPTIONS=detect_leaks=0:new_delete_type_mismatch=0")
        endif()
    endforeach()
endfunction()
