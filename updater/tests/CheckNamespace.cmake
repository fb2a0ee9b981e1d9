# Fails when one of the updater's libraries defines a global name outside namespace updater: such
# a name could meet one of the client's in a program that links both, and the linker would take
# whichever it found first. Run as
#   cmake -DNM=<nm> -DLIBRARIES=<a;b;...> -P CheckNamespace.cmake
# Weak definitions (inline functions, template instances) are shared by design and not counted.
set(prefixes
    "vtable for "
    "typeinfo for "
    "typeinfo name for "
    "VTT for "
    "construction vtable for "
    "non-virtual thunk to "
    "virtual thunk to "
    "covariant return thunk to "
    "guard variable for ")
set(strays "")
foreach(library IN LISTS LIBRARIES)
    execute_process(COMMAND ${NM} --defined-only --extern-only --demangle ${library}
        OUTPUT_VARIABLE listing RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "${NM} could not read ${library}")
    endif()
    string(REPLACE ";" "," listing "${listing}")
    string(REPLACE "\n" ";" lines "${listing}")
    foreach(line IN LISTS lines)
        # "<address> <type> <name>"; strong definitions have the types B, D, R and T.
        if(NOT line MATCHES "^[0-9a-fA-F]+ ([BDRT]) (.+)$")
            continue()
        endif()
        set(name "${CMAKE_MATCH_2}")
        foreach(prefix IN LISTS prefixes)
            string(FIND "${name}" "${prefix}" at)
            if(at EQUAL 0)
                string(LENGTH "${prefix}" length)
                string(SUBSTRING "${name}" ${length} -1 name)
                break()
            endif()
        endforeach()
        # Instrumentation that sanitizer builds add to every object.
        if(name MATCHES "^(updater::|__odr_asan|__asan_|__sancov_)")
            continue()
        endif()
        get_filename_component(file "${library}" NAME)
        list(APPEND strays "${file}: ${name}")
    endforeach()
endforeach()
if(strays)
    list(JOIN strays "\n  " shown)
    message(FATAL_ERROR "names outside namespace updater:\n  ${shown}")
endif()
list(LENGTH LIBRARIES count)
message(STATUS "${count} libraries: every name in namespace updater")
