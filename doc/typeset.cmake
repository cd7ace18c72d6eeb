# cmake -DGROFF=... -DIN=manual.ms [-DAPPENDIX=reference.ms] -DWORK=dir -DOUT=manual.pdf -P typeset.cmake
# Typesets IN, followed by APPENDIX, with groff (ms macros, tables) into OUT, in the
# folder WORK where the generated parts lie that the text includes; OUT appears only
# when groff succeeded, so a failed run never leaves a truncated manual behind.
execute_process(COMMAND ${GROFF} -ms -t -Tpdf ${IN} ${APPENDIX}
  WORKING_DIRECTORY ${WORK}
  OUTPUT_FILE ${OUT}.part RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status EQUAL 0 OR NOT errors STREQUAL "")
  file(REMOVE ${OUT}.part)
  message(FATAL_ERROR "groff failed on ${IN}: ${status}\n${errors}")
endif()
file(RENAME ${OUT}.part ${OUT})
