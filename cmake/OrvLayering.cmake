# The layering rules of the house, checked when the build is configured (architecture.md, Layers):
#   1. the orv_* libraries link in one direction only: no cycle;
#   2. every target links by the layers: a lower folder links only lower folders listed before it;
#      a subsystem links the lower folders and no other subsystem, except one it has as a part
#      (ORV_SUBSYSTEM_PARTS); an upper folder links the lower folders, the subsystems and the upper
#      folders listed before it; a folder that stands alone (ORV_STANDALONE_FOLDERS) links only
#      itself. Tests are held to their folder's rule, so they link their folder and what lies
#      below it; a test may also link a piece named for it in ORV_TEST_PIECES;
#   3. a file includes headers of another folder only when its target links a library of that
#      folder, directly or through others;
#   4. room/ headers are included only where the room's library may be linked (room/ and the
#      upper folders above it), and by a test only the header of a room piece it may link: a
#      subsystem asks the room through a host interface of its own and reads the room's state from
#      roomstate/.
# orv_check_layering() runs at the end of the top CMakeLists.txt, once every target exists, and
# names every breach it finds before it stops the configure.
#
# The folders and their layers are listed once, in the top CMakeLists.txt (ORV_LOWER_FOLDERS,
# ORV_SUBSYSTEM_FOLDERS, ORV_UPPER_FOLDERS), each layer in the order its folders depend on each
# other.

# A subsystem that another one has as a part, "<subsystem>:<part>": the document area and the share
# viewer draw their annotations with the whiteboard's drawing views.
set(ORV_SUBSYSTEM_PARTS documents:whiteboard sharing:whiteboard)
# Folders that share no code with the rest of the program.
set(ORV_STANDALONE_FOLDERS updater)
# Libraries of another folder a folder's tests may link, "<folder>:<library>": the updater's tests
# read back what the client's hand-over (room/UpdaterHandOver.h) writes for the updater.
set(ORV_TEST_PIECES updater:orv_room_handover)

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

# The orv_* targets a target links directly (public and private).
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

# Every orv_* target the target links, directly or through others.
function(_orv_closure target out)
    set(seen "")
    set(queue ${target})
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

# The listed folder a path relative to the source tree lies in: the longest listed folder that is
# the path or holds it; empty for none.
function(_orv_folder_of relative out)
    set(best "")
    string(LENGTH "${best}" best_length)
    foreach(folder IN LISTS ORV_ALL_FOLDERS)
        string(FIND "${relative}/" "${folder}/" at)
        string(LENGTH "${folder}" length)
        if(at EQUAL 0 AND length GREATER best_length)
            set(best ${folder})
            set(best_length ${length})
        endif()
    endforeach()
    set(${out} "${best}" PARENT_SCOPE)
endfunction()

# The folder a target is defined in; empty outside the listed folders.
function(_orv_target_folder target out)
    get_target_property(dir ${target} SOURCE_DIR)
    file(RELATIVE_PATH relative ${CMAKE_SOURCE_DIR} ${dir})
    _orv_folder_of("${relative}" folder)
    set(${out} "${folder}" PARENT_SCOPE)
endfunction()

# Sets <out> to TRUE when a target of folder <from> may link a library of folder <to> by the
# layers (rule 2); <test> is TRUE for a test program.
function(_orv_may_link from to test out)
    set(result FALSE)
    list(FIND ORV_ALL_FOLDERS ${from} from_index)
    list(FIND ORV_ALL_FOLDERS ${to} to_index)
    if(from STREQUAL to)
        set(result TRUE)
    elseif(test AND to STREQUAL "testsupport")
        set(result TRUE)
    elseif(from IN_LIST ORV_STANDALONE_FOLDERS OR to IN_LIST ORV_STANDALONE_FOLDERS)
        set(result FALSE)
    elseif(from IN_LIST ORV_LOWER_FOLDERS)
        if(to IN_LIST ORV_LOWER_FOLDERS AND to_index LESS from_index)
            set(result TRUE)
        endif()
    elseif(from IN_LIST ORV_SUBSYSTEM_FOLDERS)
        if(to IN_LIST ORV_LOWER_FOLDERS OR "${from}:${to}" IN_LIST ORV_SUBSYSTEM_PARTS)
            set(result TRUE)
        endif()
    elseif(from IN_LIST ORV_UPPER_FOLDERS)
        if(to IN_LIST ORV_LOWER_FOLDERS OR to IN_LIST ORV_SUBSYSTEM_FOLDERS
           OR to_index LESS from_index)
            set(result TRUE)
        endif()
    endif()
    set(${out} ${result} PARENT_SCOPE)
endfunction()

# The layer of a folder, in words, for the messages.
function(_orv_layer_words folder out)
    if(folder IN_LIST ORV_STANDALONE_FOLDERS)
        set(words "a folder that stands alone links only its own libraries")
    elseif(folder IN_LIST ORV_LOWER_FOLDERS)
        set(words "a lower folder links only the lower folders listed before it in ORV_LOWER_FOLDERS")
    elseif(folder IN_LIST ORV_SUBSYSTEM_FOLDERS)
        set(words "a subsystem links the lower folders and no other subsystem, except a part named in ORV_SUBSYSTEM_PARTS (a widget several subsystems use lives in video/ or ui/, and what a subsystem needs of another comes through its host interface)")
    else()
        set(words "an upper folder links the lower folders, the subsystems and the upper folders listed before it")
    endif()
    set(${out} "${words}" PARENT_SCOPE)
endfunction()

# A name usable in a property name for any text.
function(_orv_key text out)
    string(MAKE_C_IDENTIFIER "${text}" key)
    set(${out} ${key} PARENT_SCOPE)
endfunction()

function(orv_check_layering)
    _orv_collect_targets(${CMAKE_SOURCE_DIR} all_targets)
    set(libraries "")
    set(targets "")
    foreach(target IN LISTS all_targets)
        get_target_property(type ${target} TYPE)
        if(NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
            continue()
        endif()
        if(target MATCHES "^orv_" AND type STREQUAL "STATIC_LIBRARY")
            list(APPEND libraries ${target})
        endif()
        _orv_target_folder(${target} folder)
        if(folder)
            list(APPEND targets ${target})
            set(folder_of_${target} ${folder})
            # A test program is what orv_add_test makes, whatever its name: every one links the
            # test support's GoogleTest main.
            _orv_direct_deps(${target} deps)
            set(test_${target} FALSE)
            if(type STREQUAL "EXECUTABLE" AND "orv_testsupport" IN_LIST deps)
                set(test_${target} TRUE)
            endif()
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

    set(breaches "")

    # 2. Every target links by the layers.
    foreach(target IN LISTS targets)
        set(from ${folder_of_${target}})
        _orv_direct_deps(${target} deps)
        foreach(dep IN LISTS deps)
            _orv_target_folder(${dep} to)
            if(NOT to)
                continue()
            endif()
            _orv_may_link(${from} ${to} ${test_${target}} allowed)
            if(NOT allowed AND test_${target} AND "${from}:${dep}" IN_LIST ORV_TEST_PIECES)
                set(allowed TRUE)
            endif()
            if(NOT allowed)
                _orv_layer_words(${from} words)
                set(kind "")
                if(test_${target})
                    set(kind "the test program ")
                endif()
                list(APPEND breaches
                    "${kind}${target} (${from}/) links ${dep} (${to}/): ${words}.")
            endif()
        endforeach()
    endforeach()

    # What each target links, by folder, and which targets compile each file, each folder and
    # each file name (a header belongs to the targets that compile its source, else to those
    # that compile a file of its folder, else to every target of its folder).
    foreach(target IN LISTS targets)
        _orv_closure(${target} linked)
        set(linked_folders ${folder_of_${target}})
        foreach(library IN LISTS linked)
            _orv_target_folder(${library} to)
            if(to)
                list(APPEND linked_folders ${to})
            endif()
        endforeach()
        list(REMOVE_DUPLICATES linked_folders)
        set(linked_folders_${target} ${linked_folders})
        set(linked_${target} ${linked})
        list(APPEND targets_in_${folder_of_${target}} ${target})

        get_target_property(sources ${target} SOURCES)
        get_target_property(source_dir ${target} SOURCE_DIR)
        if(NOT sources)
            continue()
        endif()
        foreach(source IN LISTS sources)
            if(source MATCHES "^\\$<")
                continue()
            endif()
            cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${source_dir} NORMALIZE OUTPUT_VARIABLE path)
            cmake_path(GET path PARENT_PATH dir)
            cmake_path(REMOVE_EXTENSION path LAST_ONLY OUTPUT_VARIABLE stem)
            _orv_key("${path}" file_key)
            _orv_key("${dir}" dir_key)
            _orv_key("${stem}" stem_key)
            list(APPEND compiles_${file_key} ${target})
            list(APPEND in_dir_${dir_key} ${target})
            list(APPEND stem_${stem_key} ${target})
            list(APPEND sources_of_${target} ${path})
        endforeach()
    endforeach()

    # 3. and 4. Every file includes only folders its targets link, and room/ headers only where
    # the room may be linked.
    foreach(folder IN LISTS ORV_ALL_FOLDERS)
        if(NOT targets_in_${folder})
            continue()
        endif()
        file(GLOB_RECURSE files
            ${CMAKE_SOURCE_DIR}/${folder}/*.h ${CMAKE_SOURCE_DIR}/${folder}/*.hpp
            ${CMAKE_SOURCE_DIR}/${folder}/*.cpp ${CMAKE_SOURCE_DIR}/${folder}/*.cc)
        foreach(file IN LISTS files)
            file(RELATIVE_PATH relative ${CMAKE_SOURCE_DIR} ${file})
            _orv_folder_of("${relative}" own)
            if(NOT own STREQUAL folder)
                continue() # a folder listed of its own inside this one
            endif()
            file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<][^\">]+/[^\">]+[\">]")
            if(NOT lines)
                continue()
            endif()

            # Which targets the file is checked against, and whether each one must link on its
            # own (a compiled file) or together (a header).
            _orv_key("${file}" file_key)
            cmake_path(GET file PARENT_PATH dir)
            cmake_path(REMOVE_EXTENSION file LAST_ONLY OUTPUT_VARIABLE stem)
            _orv_key("${dir}" dir_key)
            _orv_key("${stem}" stem_key)
            set(groups "")
            if(compiles_${file_key})
                set(owners ${compiles_${file_key}})
                list(REMOVE_DUPLICATES owners)
                set(groups ${owners})
            else()
                if(stem_${stem_key})
                    set(owners ${stem_${stem_key}})
                elseif(in_dir_${dir_key})
                    set(owners ${in_dir_${dir_key}})
                else()
                    set(owners ${targets_in_${folder}})
                endif()
                list(REMOVE_DUPLICATES owners)
                string(JOIN "," together ${owners})
                set(groups ${together})
            endif()

            foreach(line IN LISTS lines)
                string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]+)[\">].*$" "\\1" included "${line}")
                _orv_folder_of("${included}" to)
                if(NOT to OR to STREQUAL folder)
                    continue()
                endif()
                foreach(group IN LISTS groups)
                    string(REPLACE "," ";" group_targets "${group}")
                    string(REPLACE "," ", " group_words "${group}")
                    if(to STREQUAL "room")
                        # 4. Room headers.
                        _orv_may_link(${folder} room FALSE room_allowed)
                        if(room_allowed)
                            continue()
                        endif()
                        cmake_path(REMOVE_EXTENSION included LAST_ONLY OUTPUT_VARIABLE included_stem)
                        set(piece FALSE)
                        foreach(target IN LISTS group_targets)
                            if(NOT test_${target})
                                continue()
                            endif()
                            foreach(entry IN LISTS ORV_TEST_PIECES)
                                string(REPLACE ":" ";" entry "${entry}")
                                list(GET entry 0 piece_folder)
                                list(GET entry 1 piece_library)
                                if(NOT piece_folder STREQUAL folder OR NOT piece_library IN_LIST linked_${target})
                                    continue()
                                endif()
                                foreach(source IN LISTS sources_of_${piece_library})
                                    cmake_path(REMOVE_EXTENSION source LAST_ONLY OUTPUT_VARIABLE source_stem)
                                    if(source_stem STREQUAL "${CMAKE_SOURCE_DIR}/${included_stem}")
                                        set(piece TRUE)
                                    endif()
                                endforeach()
                            endforeach()
                        endforeach()
                        if(NOT piece)
                            list(APPEND breaches
                                "${relative} includes ${included}: room/ headers belong to room/ and the folders above it (a subsystem asks the room through its host interface and reads the room's state from roomstate/, and a test may use only a room piece named for it in ORV_TEST_PIECES).")
                        endif()
                        continue()
                    endif()
                    # 3. Includes follow the links.
                    set(linked_folders "")
                    foreach(target IN LISTS group_targets)
                        list(APPEND linked_folders ${linked_folders_${target}})
                    endforeach()
                    if(NOT to IN_LIST linked_folders)
                        list(LENGTH group_targets group_size)
                        set(verb links)
                        if(group_size GREATER 1)
                            set(verb link)
                        endif()
                        list(APPEND breaches
                            "${relative} includes ${included}, but ${group_words} ${verb} nothing of ${to}/: link the library that holds the header (where the layers allow it), or move what is needed.")
                    endif()
                endforeach()
            endforeach()
        endforeach()
    endforeach()

    if(breaches)
        list(REMOVE_DUPLICATES breaches)
        list(LENGTH breaches count)
        string(REPLACE ";" "\n  " breaches "${breaches}")
        message(FATAL_ERROR
            "The layers do not hold (${count}):\n  ${breaches}\n"
            "Subsystems stand side by side above the lower folders; see architecture.md, Layers, "
            "and the rules at the head of cmake/OrvLayering.cmake.")
    endif()
endfunction()
