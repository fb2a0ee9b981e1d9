# The layering rules of the house, checked when the build is configured:
#   - the orv_* libraries link in one direction only: no cycle;
#   - a subsystem never includes the room controller's header (it owns an interface or a signal
#     for what it asks of the room, and reads the room's state from roomstate/);
#   - a folder's tests link its own libraries and what lies below them, never a library that
#     links the folder's main library (orv_<folder>).
# orv_check_layering() runs at the end of the top CMakeLists.txt, once every target exists.

# The folders and their layers are listed once, in the top CMakeLists.txt (ORV_SUBSYSTEM_FOLDERS
# and its neighbours).

# Every target defined in the directory and below it.
function(_orv_collect_targets dir out)
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    foreach(sub IN LISTS subdirs)
        _orv_collect_targets(${sub} sub_targets)
        list(APPEND targets ${sub_targets})
    endforeach()
    set(${out} ${targets} PARENT_SCOPE)
endfunction()

# The orv_* libraries a target links directly (public and private).
function(_orv_direct_deps target out)
    get_target_property(links ${target} LINK_LIBRARIES)
    set(deps "")
    if(links)
        foreach(item IN LISTS links)
            # Generator expressions such as $<LINK_ONLY:orv_x> still name the library.
            string(REGEX MATCHALL "orv_[A-Za-z0-9_]+" names "${item}")
            foreach(name IN LISTS names)
                if(TARGET ${name})
                    list(APPEND deps ${name})
                endif()
            endforeach()
        endforeach()
        list(REMOVE_DUPLICATES deps)
    endif()
    set(${out} ${deps} PARENT_SCOPE)
endfunction()

# Depth-first walk from one library; stops configuring at the first cycle and names it. The path
# holds the libraries the walk is inside of; the global property _ORV_DONE those it has finished.
function(_orv_walk library path)
    list(APPEND path ${library})
    _orv_direct_deps(${library} deps)
    foreach(dep IN LISTS deps)
        if(dep IN_LIST path)
            list(FIND path ${dep} start)
            list(SUBLIST path ${start} -1 loop)
            list(APPEND loop ${dep})
            string(REPLACE ";" " -> " loop "${loop}")
            message(FATAL_ERROR
                "The libraries link in a circle: ${loop}\n"
                "Libraries depend downwards only: a lower folder owns an interface or a signal for "
                "what it asks of a higher one (see architecture.md, Folders).")
        endif()
        get_property(done GLOBAL PROPERTY _ORV_DONE)
        if(NOT dep IN_LIST done)
            _orv_walk(${dep} "${path}")
        endif()
    endforeach()
    set_property(GLOBAL APPEND PROPERTY _ORV_DONE ${library})
endfunction()

# Every orv_* library the library links, directly or through others.
function(_orv_closure library out)
    set(seen "")
    set(queue ${library})
    while(queue)
        list(POP_FRONT queue current)
        _orv_direct_deps(${current} deps)
        foreach(dep IN LISTS deps)
            if(NOT dep IN_LIST seen)
                list(APPEND seen ${dep})
                list(APPEND queue ${dep})
            endif()
        endforeach()
    endwhile()
    set(${out} ${seen} PARENT_SCOPE)
endfunction()

function(orv_check_layering)
    _orv_collect_targets(${CMAKE_SOURCE_DIR} targets)
    set(libraries "")
    set(tests "")
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        if(target MATCHES "^orv_" AND type STREQUAL "STATIC_LIBRARY")
            list(APPEND libraries ${target})
        elseif(target MATCHES "_tests$" AND type STREQUAL "EXECUTABLE")
            list(APPEND tests ${target})
        endif()
    endforeach()

    # 1. No cycle among the libraries.
    set_property(GLOBAL PROPERTY _ORV_DONE "")
    foreach(library IN LISTS libraries)
        get_property(done GLOBAL PROPERTY _ORV_DONE)
        if(NOT library IN_LIST done)
            _orv_walk(${library} "")
        endif()
    endforeach()

    # 2. No subsystem includes the room controller's header.
    set(offenders "")
    foreach(folder IN LISTS ORV_SUBSYSTEM_FOLDERS)
        file(GLOB_RECURSE sources
            ${CMAKE_SOURCE_DIR}/${folder}/*.h ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
        foreach(source IN LISTS sources)
            file(STRINGS ${source} hits REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]room/RoomViewController\\.h[\">]")
            if(hits)
                file(RELATIVE_PATH relative ${CMAKE_SOURCE_DIR} ${source})
                list(APPEND offenders ${relative})
            endif()
        endforeach()
    endforeach()
    if(offenders)
        string(REPLACE ";" "\n  " offenders "${offenders}")
        message(FATAL_ERROR
            "These files of subsystem folders include room/RoomViewController.h:\n  ${offenders}\n"
            "A subsystem asks the room through an interface or a signal of its own and reads the "
            "room's state from roomstate/RoomState.h.")
    endif()

    # 3. A folder's tests link nothing that lies above the folder's own library.
    foreach(test IN LISTS tests)
        get_target_property(source_dir ${test} SOURCE_DIR)
        get_filename_component(folder ${source_dir} NAME)
        set(own orv_${folder})
        if(NOT TARGET ${own})
            continue()
        endif()
        _orv_direct_deps(${test} deps)
        foreach(dep IN LISTS deps)
            # The folder's own libraries (its test helpers among them) are its own.
            get_target_property(dep_dir ${dep} SOURCE_DIR)
            if(dep_dir STREQUAL source_dir)
                continue()
            endif()
            _orv_closure(${dep} below)
            if(own IN_LIST below)
                message(FATAL_ERROR
                    "${test} links ${dep}, which lies above ${own} (it links ${own}).\n"
                    "A folder's tests link its own library and what lies below it.")
            endif()
        endforeach()
    endforeach()
endfunction()
