# orvello_add_library(<name>
#     [DEPENDS <private deps>...] [PUBLIC_DEPENDS <public deps>...]
#     [SOURCES <files>...] [PCH] [UNITY] [WHOLE] [GUI])
#
# A static library of one folder under src/. Without SOURCES every .cpp and .h
# below the folder belongs to it. Headers are included from the src/ root
# ("talvik_core/core/log.h"). PCH precompiles the common Qt and standard
# headers; UNITY merges sources for libraries of many small record files.
#
# WHOLE is for libraries of stored record classes: each record's source file
# attaches its factory to the type registry from a static initialiser, and a
# linker takes from a static library only the object files that something
# refers to. The archive itself <name>_objects is therefore linked whole into
# every program through the interface target <name>, so that a file can hold
# any record, not only those the program happens to name.
#
# GUI declares a library of the user interface. Every other library is part of
# the engine, which never sees a widget: when the whole tree is configured, an
# engine library that links Qt6::Widgets, directly or through any of its
# dependencies, fails the configuration. A GUI library's forms are .ui files
# beside their sources, built by uic: a widget includes its form as
# "ui_<name>.h", and since a widget keeps its form as a member, the generated
# headers are visible to everything that links the library.
function(orvello_add_library name)
    cmake_parse_arguments(ARG "PCH;UNITY;WHOLE;GUI" "" "DEPENDS;PUBLIC_DEPENDS;SOURCES" ${ARGN})
    set(sources ${ARG_SOURCES})
    if(NOT sources)
        file(GLOB_RECURSE sources CONFIGURE_DEPENDS
            "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp"
            "${CMAKE_CURRENT_SOURCE_DIR}/*.h"
            "${CMAKE_CURRENT_SOURCE_DIR}/*.qrc"
            "${CMAKE_CURRENT_SOURCE_DIR}/*.ui")
    endif()
    set(archive ${name})
    if(ARG_WHOLE)
        set(archive ${name}_objects)
    endif()
    add_library(${archive} STATIC ${sources})
    target_include_directories(${archive} PUBLIC
        "${PROJECT_SOURCE_DIR}/src"
        "${PROJECT_BINARY_DIR}/generated")
    target_link_libraries(${archive} PUBLIC ${ARG_PUBLIC_DEPENDS} PRIVATE ${ARG_DEPENDS})
    if(ARG_PCH)
        orvello_use_common_pch(${archive})
    endif()
    if(ARG_UNITY AND ORVELLO_UNITY_BUILD)
        set_target_properties(${archive} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 16)
    endif()
    if(ARG_WHOLE)
        add_library(${name} INTERFACE)
        target_link_libraries(${name} INTERFACE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${archive}>")
    endif()
    if(ARG_GUI)
        set_target_properties(${archive} PROPERTIES AUTOUIC ON)
        target_include_directories(${archive} PUBLIC "${CMAKE_CURRENT_BINARY_DIR}/${archive}_autogen/include")
    endif()
    if(ORVELLO_CHECK_HEADERS)
        _orvello_add_header_check(${archive} "${sources}" "${ARG_PUBLIC_DEPENDS};${ARG_DEPENDS}")
    endif()
    if(ARG_GUI)
        set_property(TARGET ${archive} PROPERTY ORVELLO_GUI ON)
    else()
        set_property(GLOBAL APPEND PROPERTY ORVELLO_ENGINE_LIBRARIES ${archive})
    endif()
    # Dependencies may be declared in folders configured later, so the fence
    # is checked once, after the whole tree is known.
    get_property(scheduled GLOBAL PROPERTY ORVELLO_FENCE_SCHEDULED)
    if(NOT scheduled)
        set_property(GLOBAL PROPERTY ORVELLO_FENCE_SCHEDULED ON)
        cmake_language(DEFER DIRECTORY "${CMAKE_SOURCE_DIR}" CALL orvello_check_engine_fence)
    endif()
endfunction()

# Headers compiled on their own: one generated source per header, without the
# precompiled header and outside any unity batch, so that a header that
# compiles only after something else was included fails here. The header is
# included twice, which also proves its include guard. A header whose own
# source (x.cpp beside x.h) includes it first needs no source of its own: with
# unity batches off, as CI builds, that source proves it. The objects are
# built with everything and linked into nothing.
function(_orvello_add_header_check archive sources deps)
    set(checks "")
    foreach(file IN LISTS sources)
        if(NOT file MATCHES "\\.h$")
            continue()
        endif()
        get_filename_component(file "${file}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
        file(RELATIVE_PATH header "${PROJECT_SOURCE_DIR}/src" "${file}")
        if(header MATCHES "^\\.\\./")
            continue()
        endif()
        string(REGEX REPLACE "\\.h$" ".cpp" own_source "${file}")
        if(EXISTS "${own_source}")
            file(STRINGS "${own_source}" first_include REGEX "^#include " LIMIT_COUNT 1)
            if(first_include STREQUAL "#include \"${header}\"")
                continue()
            endif()
        endif()
        string(MAKE_C_IDENTIFIER "${header}" id)
        set(check "${CMAKE_CURRENT_BINARY_DIR}/self_contained/${id}.cpp")
        file(CONFIGURE OUTPUT "${check}" CONTENT "#include \"${header}\"\n#include \"${header}\"\n" @ONLY)
        list(APPEND checks "${check}")
    endforeach()
    if(NOT checks)
        return()
    endif()
    add_library(${archive}_headers OBJECT ${checks})
    target_include_directories(${archive}_headers PRIVATE
        "${PROJECT_SOURCE_DIR}/src"
        "${PROJECT_BINARY_DIR}/generated")
    target_link_libraries(${archive}_headers PRIVATE ${deps})
    set_target_properties(${archive}_headers PROPERTIES AUTOMOC OFF AUTORCC OFF AUTOUIC OFF UNITY_BUILD OFF)
    # A widget's header includes its form, which uic makes for the library.
    get_target_property(uic ${archive} AUTOUIC)
    if(uic)
        target_include_directories(${archive}_headers PRIVATE "${CMAKE_CURRENT_BINARY_DIR}/${archive}_autogen/include")
        add_dependencies(${archive}_headers ${archive}_autogen)
    endif()
endfunction()

# The targets that <target> links, directly (LINK_LIBRARIES of a library
# built here, INTERFACE_LINK_LIBRARIES of any target), with the generator
# expressions that wrap them (LINK_ONLY, LINK_LIBRARY, conditions) taken off.
# Names that are no target (plain files, flags) are left out.
function(_orvello_linked_targets target out)
    set(entries "")
    get_target_property(type ${target} TYPE)
    get_target_property(imported ${target} IMPORTED)
    if(NOT type STREQUAL "INTERFACE_LIBRARY" AND NOT imported)
        get_target_property(direct ${target} LINK_LIBRARIES)
        if(direct)
            list(APPEND entries ${direct})
        endif()
    endif()
    get_target_property(interface ${target} INTERFACE_LINK_LIBRARIES)
    if(interface)
        list(APPEND entries ${interface})
    endif()
    set(result "")
    foreach(entry IN LISTS entries)
        # "$<LINK_ONLY:Qt6::Gui>", "$<LINK_LIBRARY:WHOLE_ARCHIVE,kiv_objects>",
        # "$<$<CONFIG:Debug>:x>": keep the names inside.
        string(REGEX REPLACE "\\$<[A-Za-z_]+:" "" entry "${entry}")
        string(REGEX REPLACE "\\$<[^:>]*>" "" entry "${entry}")
        string(REPLACE ">" "" entry "${entry}")
        string(REPLACE "," ";" parts "${entry}")
        foreach(part IN LISTS parts)
            string(STRIP "${part}" part)
            if(part AND TARGET "${part}")
                get_target_property(aliased "${part}" ALIASED_TARGET)
                if(aliased)
                    set(part "${aliased}")
                endif()
                list(APPEND result "${part}")
            endif()
        endforeach()
    endforeach()
    list(REMOVE_DUPLICATES result)
    set(${out} "${result}" PARENT_SCOPE)
endfunction()

# Fails the configuration when an engine library reaches Qt6::Widgets, naming
# the chain of links that gets there.
function(orvello_check_engine_fence)
    if(NOT TARGET Qt6::Widgets)
        return()
    endif()
    get_property(engine GLOBAL PROPERTY ORVELLO_ENGINE_LIBRARIES)
    set(problems "")
    foreach(library IN LISTS engine)
        # Breadth first over the link graph, remembering how each target was
        # reached so that the message can show the way.
        set(queue ${library})
        set(seen ${library})
        string(MAKE_C_IDENTIFIER "${library}" key)
        set(via_${key} "${library}")
        while(queue)
            list(POP_FRONT queue current)
            string(MAKE_C_IDENTIFIER "${current}" current_key)
            _orvello_linked_targets(${current} linked)
            foreach(next IN LISTS linked)
                if(next IN_LIST seen)
                    continue()
                endif()
                list(APPEND seen ${next})
                string(MAKE_C_IDENTIFIER "${next}" key)
                set(via_${key} "${via_${current_key}} -> ${next}")
                if(next STREQUAL "Qt6::Widgets")
                    string(APPEND problems "\n  ${via_${key}}")
                    set(queue "")
                    break()
                endif()
                list(APPEND queue ${next})
            endforeach()
        endwhile()
    endforeach()
    if(problems)
        message(FATAL_ERROR "Engine libraries must not link Qt6::Widgets; only a library declared GUI "
            "(orvello_add_library(<name> GUI ...)) may. The engine asks the user through "
            "Talvik::Prompter instead.${problems}")
    endif()
endfunction()

# The Qt and standard headers that nearly every translation unit of the
# Qt-heavy libraries includes.
function(orvello_use_common_pch target)
    target_precompile_headers(${target} PRIVATE
        <QtCore/QByteArray> <QtCore/QString> <QtCore/QStringList> <QtCore/QList>
        <QtCore/QObject> <QtCore/QHash> <QtCore/QMap> <QtCore/QDateTime>
        <algorithm> <cstdint> <functional> <map> <memory> <mutex> <optional>
        <string> <vector>)
endfunction()

# The headers every test source includes: GoogleTest, Qt Core and the standard
# library. Test sources are most of the tree's compile time; one header built
# once (by orvello_test_pch, in tests/support) serves every test program, as a
# precompiled header of these is some 200 MB. It holds nothing that the
# programs' own definitions change (QT_GUI_LIB, QTEST_QPA_MOUSE_HANDLING and
# the like matter only to QtGui, QtWidgets and QtTest, which stay out).
set(ORVELLO_TEST_PCH_HEADERS
    <gtest/gtest.h> <gmock/gmock.h>
    <QtCore/QByteArray> <QtCore/QString> <QtCore/QStringList> <QtCore/QList>
    <QtCore/QObject> <QtCore/QHash> <QtCore/QMap> <QtCore/QDateTime> <QtCore/QDir>
    <QtCore/QFile> <QtCore/QTemporaryDir> <QtCore/QVariant>
    <algorithm> <cstdint> <functional> <map> <memory> <mutex> <optional>
    <string> <vector>)

function(orvello_use_test_pch target)
    if(TARGET orvello_test_pch)
        target_precompile_headers(${target} REUSE_FROM orvello_test_pch)
    endif()
endfunction()

# orvello_add_test(<name> [DEPENDS <libs>...] [SOURCES <files>...] [GUI | WIDGETS]
#                  [EXCLUDE <regex>] [LABELS ...] [ENVIRONMENT <VAR=value>...]
#                  [TIMEOUT <seconds>])
#
# One GoogleTest program for one library. Without SOURCES every *_test.cpp below
# the folder belongs to it, but those whose path matches EXCLUDE (the folders of
# another test program). A folder without tests yet makes no program. Every
# test case becomes its own CTest test, so CTest runs them in parallel. GUI
# programs get a GUI application as their test main, WIDGETS programs a widget
# application and the screenshot helpers; every program runs on the offscreen
# platform. ENVIRONMENT adds variables to every test of the program.
function(orvello_add_test name)
    cmake_parse_arguments(ARG "GUI;WIDGETS" "TIMEOUT;EXCLUDE" "DEPENDS;SOURCES;LABELS;ENVIRONMENT" ${ARGN})
    set(sources ${ARG_SOURCES})
    if(NOT sources)
        file(GLOB_RECURSE sources CONFIGURE_DEPENDS
            "${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp"
            "${CMAKE_CURRENT_SOURCE_DIR}/*.h")
        if(ARG_EXCLUDE)
            list(FILTER sources EXCLUDE REGEX "${ARG_EXCLUDE}")
        endif()
    endif()
    set(test_sources ${sources})
    list(FILTER test_sources INCLUDE REGEX "_test\\.cpp$")
    if(NOT test_sources)
        return()
    endif()
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 300)
    endif()
    add_executable(${name} ${sources})
    set(test_main orvello_test_main)
    if(ARG_GUI)
        set(test_main orvello_test_gui_main)
    elseif(ARG_WIDGETS)
        set(test_main orvello_test_widgets_main orvello_test_widgets)
    endif()
    target_link_libraries(${name} PRIVATE ${ARG_DEPENDS} orvello_test_support ${test_main} GTest::gtest GTest::gmock)
    if(ARG_WIDGETS)
        # QTest's mouse functions deliver through the window, as the window
        # system does, so that application-wide filters see them. Their inline
        # definitions change with this macro, so it holds for the whole program
        # or for none of it.
        target_compile_definitions(${name} PRIVATE QTEST_QPA_MOUSE_HANDLING)
    endif()
    target_compile_definitions(${name} PRIVATE
        ORVELLO_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/data"
        ORVELLO_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
    orvello_use_test_pch(${name})
    gtest_discover_tests(${name}
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 60
        TEST_LIST ${name}_TESTS
        PROPERTIES
            TIMEOUT ${ARG_TIMEOUT})
    _orvello_set_discovered_test_properties(${name} ${name}_TESTS
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ORVELLO_TEST=1;ORVELLO_TEST_TIMEOUT=${ARG_TIMEOUT};${ARG_ENVIRONMENT}"
        LABELS "${ARG_LABELS}")
endfunction()

# Sets list-valued properties (ENVIRONMENT, LABELS) on the tests that
# gtest_discover_tests found, named in the CTest variable <test list>. Its own
# PROPERTIES pass through several unquoted expansions in CMake's discovery
# script, which split a list into separate arguments: of "A=1;B=2" only A=1
# reached the tests, and B=2 became a property name. A script that CTest reads
# after the discovery's own sets them instead, each list written as one
# bracket argument.
function(_orvello_set_discovered_test_properties name list_variable)
    cmake_parse_arguments(ARG "" "" "ENVIRONMENT;LABELS" ${ARGN})
    set(properties "")
    foreach(property IN ITEMS ENVIRONMENT LABELS)
        set(values ${ARG_${property}})
        list(FILTER values EXCLUDE REGEX "^$")
        if(NOT values)
            continue()
        endif()
        set(equals "=")
        while("${values}" MATCHES "]${equals}]")
            string(APPEND equals "=")
        endwhile()
        string(APPEND properties " ${property} [${equals}[${values}]${equals}]")
    endforeach()
    if(NOT properties)
        return()
    endif()
    set(script "${CMAKE_CURRENT_BINARY_DIR}/${name}_properties.cmake")
    file(CONFIGURE OUTPUT "${script}" CONTENT
        "if(${list_variable})\n  set_tests_properties(\${${list_variable}} PROPERTIES${properties})\nendif()\n"
        @ONLY)
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${script}")
endfunction()

# orvello_add_screenshot_test(<name> SOURCES <files>... [DEPENDS <libs>...])
#
# A GoogleTest program whose tests show widgets on a real X server and grab
# them (orvello_test/screenshot.h). It runs as one CTest test under xvfb-run;
# the PNGs are kept in <build>/screenshots as the test's artefacts. Screenshot
# programs take turns, as parallel xvfb-run calls can pick the same display.
function(orvello_add_screenshot_test name)
    cmake_parse_arguments(ARG "" "TIMEOUT" "DEPENDS;SOURCES" ${ARGN})
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 120)
    endif()
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_DEPENDS} orvello_test_widgets orvello_test_screenshot_main
        GTest::gtest)
    target_compile_definitions(${name} PRIVATE
        ORVELLO_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/data"
        ORVELLO_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
    orvello_use_test_pch(${name})
    add_test(NAME ${name}
        COMMAND xvfb-run --auto-servernum "--server-args=-screen 0 1920x1200x24 -nolisten tcp"
            $<TARGET_FILE:${name}>)
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "ORVELLO_SCREENSHOT_DIR=${PROJECT_BINARY_DIR}/screenshots;ORVELLO_TEST=1;ORVELLO_TEST_TIMEOUT=${ARG_TIMEOUT}"
        RESOURCE_LOCK xvfb
        TIMEOUT ${ARG_TIMEOUT}
        LABELS screenshot)
endfunction()

# orvello_add_benchmark(<name> SOURCES <files>... [DEPENDS <libs>...])
# A Google Benchmark program; built with everything, run by scripts/bench only.
function(orvello_add_benchmark name)
    cmake_parse_arguments(ARG "" "" "DEPENDS;SOURCES" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_DEPENDS} benchmark::benchmark benchmark::benchmark_main)
endfunction()
