# cmake -DGZIP=... -DINPUT=... -DOUTPUT=... -P gzip_file.cmake
# Compressed as Debian wants manual pages and changelogs: the best compression, and no name or time
# in the header, so that every build gives the same bytes.
execute_process(COMMAND "${GZIP}" -9 -n -c "${INPUT}" OUTPUT_FILE "${OUTPUT}" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  file(REMOVE "${OUTPUT}")
  message(FATAL_ERROR "gzip ${INPUT} failed: ${result}")
endif()
