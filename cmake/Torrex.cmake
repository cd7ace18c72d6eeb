# Helpers shared by every part of the build.

# torrex_core_library(<name> SOURCES ... [LIBS ...] [PRECISION])
# Builds <name>. With PRECISION it also builds <name>_single from the same
# sources with TORREX_SINGLE defined, so that every library whose code uses
# the real type exists once per precision; <name>_single links the _single
# variants of the LIBS that have one.
function(torrex_core_library name)
  cmake_parse_arguments(A "PRECISION" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${A_LIBS})
  if(A_PRECISION)
    add_library(${name}_single STATIC ${A_SOURCES})
    target_include_directories(${name}_single PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_compile_definitions(${name}_single PUBLIC TORREX_SINGLE)
    set(single_libs)
    foreach(lib ${A_LIBS})
      if(TARGET ${lib}_single)
        list(APPEND single_libs ${lib}_single)
      else()
        list(APPEND single_libs ${lib})
      endif()
    endforeach()
    target_link_libraries(${name}_single PUBLIC ${single_libs})
  endif()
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

# torrex_add_test(<name> SOURCES ... LIBS ...): one GoogleTest executable run by ctest.
function(torrex_add_test name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_LIBS} GTest::gtest GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  target_compile_definitions(${name} PRIVATE
    TORREX_TEST_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    TORREX_TEST_BINARY_DIR="${PROJECT_BINARY_DIR}")
  gtest_discover_tests(${name} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    DISCOVERY_TIMEOUT 60)
endfunction()
