# cmake -DBUILD=<build tree> -DPREFIX=<scratch prefix> -DCHECKER=<test_gui_manual> -P installed_manual.cmake
# Installs the build into a scratch prefix, checks the layout, and runs the manual test
# from the installed bin/ so that Help -> Open Manual must find share/torrex/manual.pdf.
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX}
  RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE errors)
set(failure "")
if(NOT status EQUAL 0)
  set(failure "cmake --install failed: ${errors}")
endif()
foreach(file bin/Torrex bin/QZv3_Velmaro_setup bin/QZv3_Velmaro_omp bin/QZv3_Velmaro_results
             share/torrex/manual.pdf)
  if(failure STREQUAL "" AND NOT EXISTS ${PREFIX}/${file})
    set(failure "not installed: ${file}")
  endif()
endforeach()
if(failure STREQUAL "")
  file(COPY ${CHECKER} DESTINATION ${PREFIX}/bin)
  get_filename_component(checker_name ${CHECKER} NAME)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen TORREX_EXPECT_MANUAL=1
                          ${PREFIX}/bin/${checker_name}
    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT status EQUAL 0)
    set(failure "the installed manual test failed:\n${output}")
  endif()
endif()
file(REMOVE_RECURSE ${PREFIX})
if(NOT failure STREQUAL "")
  message(FATAL_ERROR "${failure}")
endif()
message("installed layout and manual checked")
