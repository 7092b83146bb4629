# One place for the language level, warnings and Qt hygiene of every target.
add_library(vazere_options INTERFACE)
target_compile_features(vazere_options INTERFACE cxx_std_20)
set(CMAKE_CXX_EXTENSIONS OFF)
target_compile_options(vazere_options INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast -Wcast-align
  -Wunused -Woverloaded-virtual -Wconversion -Wsign-conversion
  -Wdouble-promotion -Wformat=2 -Wimplicit-fallthrough)
if(VAZERE_WERROR)
  target_compile_options(vazere_options INTERFACE -Werror)
endif()
target_compile_definitions(vazere_options INTERFACE
  QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII QT_NO_URL_CAST_FROM_STRING
  QT_NO_CAST_FROM_BYTEARRAY QT_NO_NARROWING_CONVERSIONS_IN_CONNECT QT_NO_KEYWORDS
  QT_DISABLE_DEPRECATED_BEFORE=0x060400)

# A rebuild of unchanged sources comes from ccache's store when ccache is installed. The precompiled
# headers need its sloppiness for their time stamps and macros, or every file using one misses.
find_program(VAZERE_CCACHE ccache)
if(VAZERE_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  set(CMAKE_CXX_COMPILER_LAUNCHER
    ${CMAKE_COMMAND} -E env "CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime"
    ${VAZERE_CCACHE})
endif()
