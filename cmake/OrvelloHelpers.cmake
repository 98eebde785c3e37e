# orvello_add_library(<name>
#     [DEPENDS <private deps>...] [PUBLIC_DEPENDS <public deps>...]
#     [SOURCES <files>...] [PCH] [UNITY] [WHOLE])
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
function(orvello_add_library name)
    cmake_parse_arguments(ARG "PCH;UNITY;WHOLE" "" "DEPENDS;PUBLIC_DEPENDS;SOURCES" ${ARGN})
    set(sources ${ARG_SOURCES})
    if(NOT sources)
        file(GLOB_RECURSE sources CONFIGURE_DEPENDS
            "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp"
            "${CMAKE_CURRENT_SOURCE_DIR}/*.h"
            "${CMAKE_CURRENT_SOURCE_DIR}/*.qrc")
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

# orvello_add_test(<name> [DEPENDS <libs>...] [SOURCES <files>...] [GUI]
#                  [EXCLUDE <regex>] [LABELS ...] [TIMEOUT <seconds>])
#
# One GoogleTest program for one library. Without SOURCES every *_test.cpp below
# the folder belongs to it, but those whose path matches EXCLUDE (the folders of
# another test program). A folder without tests yet makes no program. Every test case becomes its own CTest test, so CTest
# runs them in parallel. GUI programs get a GUI application as their test main;
# every program runs on the offscreen platform.
function(orvello_add_test name)
    cmake_parse_arguments(ARG "GUI" "TIMEOUT;EXCLUDE" "DEPENDS;SOURCES;LABELS" ${ARGN})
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
    endif()
    target_link_libraries(${name} PRIVATE ${ARG_DEPENDS} orvello_test_support ${test_main} GTest::gtest GTest::gmock)
    target_compile_definitions(${name} PRIVATE
        ORVELLO_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/data"
        ORVELLO_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
    set(environment "QT_QPA_PLATFORM=offscreen;ORVELLO_TEST=1")
    if(ORVELLO_SANITIZE MATCHES "thread")
        # QProcess starts its children with a clone that shares the parent's
        # memory until exec; ThreadSanitizer takes it for a fork of the whole
        # process and would end the test at its next new thread.
        list(APPEND environment "TSAN_OPTIONS=die_after_fork=0")
    endif()
    gtest_discover_tests(${name}
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 60
        PROPERTIES
            ENVIRONMENT "${environment}"
            TIMEOUT ${ARG_TIMEOUT}
            LABELS "${ARG_LABELS}")
endfunction()

# orvello_add_benchmark(<name> SOURCES <files>... [DEPENDS <libs>...])
# A Google Benchmark program; built with everything, run by scripts/bench only.
function(orvello_add_benchmark name)
    cmake_parse_arguments(ARG "" "" "DEPENDS;SOURCES" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_DEPENDS} benchmark::benchmark benchmark::benchmark_main)
endfunction()
