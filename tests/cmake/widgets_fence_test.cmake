# Configures a small project with orvello_add_library and checks that the
# engine fence refuses, or lets pass, the case CASE. Run as
#   cmake -DCASE=<case> -DSOURCE_DIR=<tree> -DWORK_DIR=<folder> -P widgets_fence_test.cmake
cmake_minimum_required(VERSION 3.25)

set(project "${WORK_DIR}/${CASE}")
file(REMOVE_RECURSE "${project}")
file(MAKE_DIRECTORY "${project}/src/engine" "${project}/src/gui" "${project}/src/helper")
foreach(dir engine gui helper)
    file(WRITE "${project}/src/${dir}/${dir}.cpp" "int ${dir}Symbol() { return 0; }\n")
endforeach()

# Each case: how the engine library, a GUI library and a plain helper library
# (one made without the helper) link, and whether configuring must fail.
set(engine_links "Qt6::Gui")
set(gui_links "Qt6::Widgets")
set(helper_links "")
set(expect_error ON)
if(CASE STREQUAL "direct")
    set(engine_links "Qt6::Gui Qt6::Widgets")
elseif(CASE STREQUAL "private")
    set(engine_links "Qt6::Gui DEPENDS Qt6::Widgets")
elseif(CASE STREQUAL "through_library")
    set(helper_links "Qt6::Widgets")
    set(engine_links "helper")
elseif(CASE STREQUAL "through_qt_module")
    set(engine_links "Qt6::QuickWidgets")
elseif(CASE STREQUAL "through_gui_library")
    set(engine_links "gui_kit")
elseif(CASE STREQUAL "declared_later")
    set(engine_links "late_widgets")
elseif(CASE STREQUAL "allowed")
    set(expect_error OFF)
else()
    message(FATAL_ERROR "unknown case '${CASE}'")
endif()

file(WRITE "${project}/CMakeLists.txt" "
cmake_minimum_required(VERSION 3.25)
project(FenceCase LANGUAGES CXX)
list(APPEND CMAKE_MODULE_PATH \"${SOURCE_DIR}/cmake\")
include(OrvelloHelpers)
find_package(Qt6 REQUIRED COMPONENTS Core Gui Widgets QuickWidgets)
add_library(helper STATIC src/helper/helper.cpp)
target_link_libraries(helper PUBLIC ${helper_links})
orvello_add_library(gui_kit GUI SOURCES src/gui/gui.cpp PUBLIC_DEPENDS ${gui_links})
orvello_add_library(engine SOURCES src/engine/engine.cpp PUBLIC_DEPENDS ${engine_links})
add_library(late_widgets INTERFACE)
target_link_libraries(late_widgets INTERFACE Qt6::Widgets)
")

execute_process(
    COMMAND "${CMAKE_COMMAND}" -S "${project}" -B "${project}/build" -G Ninja
    RESULT_VARIABLE result
    OUTPUT_VARIABLE output
    ERROR_VARIABLE output)

if(expect_error)
    if(result EQUAL 0)
        message(FATAL_ERROR "case ${CASE}: configuring succeeded; the fence should have refused it\n${output}")
    endif()
    if(NOT output MATCHES "Engine libraries must not link Qt6::Widgets")
        message(FATAL_ERROR "case ${CASE}: configuring failed for another reason\n${output}")
    endif()
    if(NOT output MATCHES "engine -> [^\n]*Qt6::Widgets")
        message(FATAL_ERROR "case ${CASE}: the message does not show the way to Qt6::Widgets\n${output}")
    endif()
else()
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "case ${CASE}: configuring failed\n${output}")
    endif()
endif()
file(REMOVE_RECURSE "${project}")
