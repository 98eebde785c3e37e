# Compiler flags shared by every target of the tree.

if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    add_compile_options(-Wall -Wextra -Wno-unused-parameter)
    # __FILE__ relative to the source root, both for absolute paths and for the
    # relative paths that ccache hands to the compiler when CCACHE_BASEDIR is set.
    file(RELATIVE_PATH _orvello_rel_src "${CMAKE_BINARY_DIR}" "${CMAKE_SOURCE_DIR}")
    # RELATIVE_PATH may end in "/" ("../../"); the map below adds its own.
    string(REGEX REPLACE "/+$" "" _orvello_rel_src "${_orvello_rel_src}")
    add_compile_options("-fmacro-prefix-map=${CMAKE_SOURCE_DIR}/=")
    if(_orvello_rel_src)
        add_compile_options("-fmacro-prefix-map=${_orvello_rel_src}/=")
    endif()
endif()

if(ORVELLO_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message(FATAL_ERROR "ORVELLO_FUZZ needs clang (CC=clang CXX=clang++); scripts/fuzz sets it up")
    endif()
    # Coverage for the fuzzer in every library, and the sanitizers that turn
    # a quiet memory fault into a finding. Only the targets link libFuzzer's main.
    set(_orvello_fuzz_flags -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
        -fno-omit-frame-pointer)
    add_compile_options(${_orvello_fuzz_flags})
    add_link_options(-fsanitize=address,undefined)
elseif(ORVELLO_SANITIZE)
    set(_orvello_san_flags "-fsanitize=${ORVELLO_SANITIZE}" -fno-omit-frame-pointer)
    add_compile_options(${_orvello_san_flags})
    add_link_options(${_orvello_san_flags})
endif()

find_program(ORVELLO_CCACHE ccache)
if(ORVELLO_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
    set(CMAKE_C_COMPILER_LAUNCHER "${ORVELLO_CCACHE}")
    set(CMAKE_CXX_COMPILER_LAUNCHER "${ORVELLO_CCACHE}")
endif()
