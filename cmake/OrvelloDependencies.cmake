# Every outside library the tree uses, found once. Each library folder links
# only what it needs.

# Qt's Gui package looks for xkbcommon, which only its private keyboard
# interfaces use; the project uses none of them, so the look-up (and its "Could
# NOT find XKB" on every configure without libxkbcommon-dev) is skipped.
set(CMAKE_DISABLE_FIND_PACKAGE_XKB TRUE)
find_package(Qt6 6.4 REQUIRED COMPONENTS Core Gui Widgets Network Concurrent Svg Qml Quick QuickWidgets OpenGL DBus Test LinguistTools)
find_package(Boost 1.81 REQUIRED COMPONENTS json system date_time)
find_package(fmt REQUIRED)
find_package(LibArchive REQUIRED)
find_package(ZLIB REQUIRED)
find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)

pkg_check_modules(FFMPEG REQUIRED IMPORTED_TARGET
    libavformat libavcodec libavutil libswscale libswresample libavfilter)

# Debian's civetweb CMake package names a server binary that the -dev package
# does not ship, so it cannot be loaded; use the headers and libraries directly.
find_path(CIVETWEB_INCLUDE_DIR CivetServer.h REQUIRED)
find_library(CIVETWEB_LIBRARY civetweb REQUIRED)
find_library(CIVETWEB_CPP_LIBRARY civetweb-cpp REQUIRED)
add_library(orvello_civetweb INTERFACE)
target_include_directories(orvello_civetweb INTERFACE ${CIVETWEB_INCLUDE_DIR})
target_link_libraries(orvello_civetweb INTERFACE ${CIVETWEB_CPP_LIBRARY} ${CIVETWEB_LIBRARY})

# The benchmarks link the test-support library, which needs GoogleTest even
# when the tests themselves are off.
if(ORVELLO_BUILD_TESTS OR ORVELLO_BUILD_BENCHMARKS)
    find_package(GTest REQUIRED)
endif()
if(ORVELLO_BUILD_BENCHMARKS OR (ORVELLO_LIST_ALL_SOURCES AND ORVELLO_BUILD_TESTS))
    find_package(benchmark REQUIRED)
    # The peer of the database load benchmark.
    find_package(SQLite3 REQUIRED)
endif()
