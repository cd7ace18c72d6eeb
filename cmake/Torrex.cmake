# Helpers shared by every part of the build.

# torrex_core_library(<name> SOURCES ... [LIBS ...] [PRECISION])
# Builds <name>. With PRECISION it also builds <name>_single from the same
# sources with TORREX_SINGLE defined, so that every library whose code uses
# the real type exists once per precision; <name>_single links the _single
# variants of those LIBS that are built with PRECISION too.
function(torrex_core_library name)
  cmake_parse_arguments(A "PRECISION" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${A_LIBS})
  if(A_PRECISION)
    set_property(GLOBAL APPEND PROPERTY TORREX_PRECISION_LIBRARIES ${name})
    add_library(${name}_single STATIC ${A_SOURCES})
    target_include_directories(${name}_single PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_compile_definitions(${name}_single PUBLIC TORREX_SINGLE)
    get_property(per_precision GLOBAL PROPERTY TORREX_PRECISION_LIBRARIES)
    set(single_libs)
    foreach(lib ${A_LIBS})
      if(lib IN_LIST per_precision)
        list(APPEND single_libs ${lib}_single)
      else()
        list(APPEND single_libs ${lib})
      endif()
    endforeach()
    target_link_libraries(${name}_single PUBLIC ${single_libs})
  endif()
endfunction()

# torrex_program(<target> <build word> SOURCES ... [LIBS ...]): an executable on the
# program frame, printing <build word> in its banner.
function(torrex_program target word)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${target} ${A_SOURCES} ${PROJECT_SOURCE_DIR}/src/frame/BuildWord.cpp)
  target_compile_definitions(${target} PRIVATE TORREX_BUILD_WORD="${word}")
  target_link_libraries(${target} PRIVATE torrex_frame ${A_LIBS})
endfunction()

# torrex_embed_text(<target> <variable> <file>): compiles the file's bytes into
# the target as `extern const char <variable>[]` (NUL-terminated).
function(torrex_embed_text target variable file)
  get_filename_component(abs ${file} ABSOLUTE)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/embedded_${variable}.cpp)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -DIN=${abs} -DOUT=${out} -DVAR=${variable}
            -P ${PROJECT_SOURCE_DIR}/cmake/EmbedText.cmake
    DEPENDS ${abs} ${PROJECT_SOURCE_DIR}/cmake/EmbedText.cmake
    VERBATIM)
  target_sources(${target} PRIVATE ${out})
endfunction()

# torrex_embed_schema(<target> <setup|simulation|results>): compiles the command-file
# schema into the target as `extern const char <which>Schema[]` (jsv/EmbeddedSchemas.h),
# through the schema's library in src/jsv.
function(torrex_embed_schema target which)
  if(NOT which MATCHES "^(setup|simulation|results)$")
    message(FATAL_ERROR "torrex_embed_schema: unknown schema '${which}'")
  endif()
  target_link_libraries(${target} PRIVATE torrex_schema_${which})
endfunction()

# torrex_add_test(<name> SOURCES ... LIBS ... [SUFFIX <s>]): one GoogleTest executable run by
# ctest; SUFFIX ends the name of each of its tests, so that a source built for several back
# ends gives each build's tests names of their own. TORREX_BIN_DIR names the folder of the
# built programs.
function(torrex_add_test name)
  cmake_parse_arguments(A "" "SUFFIX" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_LIBS} GTest::gtest GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  target_compile_definitions(${name} PRIVATE
    TORREX_TEST_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    TORREX_TEST_BINARY_DIR="${PROJECT_BINARY_DIR}"
    TORREX_BIN_DIR="${CMAKE_RUNTIME_OUTPUT_DIRECTORY}")
  gtest_discover_tests(${name} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    TEST_SUFFIX "${A_SUFFIX}" DISCOVERY_TIMEOUT 60)
endfunction()
