# orvello_add_library(<name>
#     [DEPENDS <private deps>...] [PUBLIC_DEPENDS <public deps>...]
#     [SOURCES <files>...] [PCH] [UNITY])
#
# A static library of one folder under src/. Without SOURCES every .cpp and .h
# below the folder belongs to it. Headers are included from the src/ root
# ("talvik_core/core/log.h"). PCH precompiles the common Qt and standard
# headers; UNITY merges sources for libraries of many small record files.
function(orvello_add_library name)
    cmake_parse_arguments(ARG "PCH;UNITY" "" "DEPENDS;PUBLIC_DEPENDS;SOURCES" ${ARGN})
    set(sources ${ARG_SOURCES})
    if(NOT sources)
        file(GLOB_RECURSE sources CONFIGURE_DEPENDS
            "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp"
            "${CMAKE_CURRENT_SOURCE_DIR}/*.h"
            "${CMAKE_CURRENT_SOURCE_DIR}/*.qrc")
    endif()
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC
        "${PROJECT_SOURCE_DIR}/src"
        "${PROJECT_BINARY_DIR}/generated")
    target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_DEPENDS} PRIVATE ${ARG_DEPENDS})
    if(ARG_PCH)
        orvello_use_common_pch(${name})
    endif()
    if(ARG_UNITY AND ORVELLO_UNITY_BUILD)
        set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 16)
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

# orvello_add_test(<name> [DEPENDS <libs>...] [SOURCES <files>...]
#                  [EXCLUDE <regex>] [LABELS ...] [TIMEOUT <seconds>])
#
# One GoogleTest program for one library. Without SOURCES every *_test.cpp below
# the folder belongs to it, but those whose path matches EXCLUDE (the folders of
# another test program). A folder without tests yet makes no program. Every test case becomes its own CTest test, so CTest
# runs them in parallel. Widget tests run on the offscreen platform.
function(orvello_add_test name)
    cmake_parse_arguments(ARG "" "TIMEOUT;EXCLUDE" "DEPENDS;SOURCES;LABELS" ${ARGN})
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
    target_link_libraries(${name} PRIVATE ${ARG_DEPENDS} orvello_test_support GTest::gtest GTest::gmock)
    target_compile_definitions(${name} PRIVATE
        ORVELLO_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/data"
        ORVELLO_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
    gtest_discover_tests(${name}
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 60
        PROPERTIES
            ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ORVELLO_TEST=1"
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
