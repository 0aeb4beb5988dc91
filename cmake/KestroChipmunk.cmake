# Chipmunk as kestro::chipmunk. Debian's library is Chipmunk's debug build: it prints a banner at
# the first space of every process and aborts on misuse. So the desktop builds compile Chipmunk
# themselves from Debian's source package (scripts/debian-source.sh fetches it once into
# build/debian-src), with NDEBUG like the game, or with its checks on where KESTRO_CHIPMUNK_CHECKS
# asks for them (the Debug builds, the sanitizer and fuzz runs). Without the source (no network on
# the first configure) Debian's library stands in, and the configure says so.
if(TARGET kestro::chipmunk)
  return()
endif()

if(CMAKE_BUILD_TYPE STREQUAL "Debug")
  set(kestro_chipmunk_checks_default ON)
else()
  set(kestro_chipmunk_checks_default OFF)
endif()
option(KESTRO_CHIPMUNK_CHECKS "Build Chipmunk with its runtime checks (misuse aborts, a banner at start)"
  ${kestro_chipmunk_checks_default})
set(KESTRO_CHIPMUNK_SOURCE "" CACHE PATH "Chipmunk's unpacked source (empty: Debian's source package)")

if(NOT EMSCRIPTEN AND NOT KESTRO_CHIPMUNK_SOURCE)
  execute_process(
    COMMAND ${KESTRO_ROOT}/scripts/debian-source.sh chipmunk ${KESTRO_ROOT}/build/debian-src
    OUTPUT_VARIABLE kestro_chipmunk_dir OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE kestro_chipmunk_result)
  if(kestro_chipmunk_result EQUAL 0 AND EXISTS ${kestro_chipmunk_dir}/src/cpSpace.c)
    set(KESTRO_CHIPMUNK_SOURCE ${kestro_chipmunk_dir} CACHE PATH
      "Chipmunk's unpacked source (empty: Debian's source package)" FORCE)
  else()
    message(WARNING "Chipmunk's source package could not be fetched (see above): "
      "linking Debian's library, which is Chipmunk's debug build")
  endif()
endif()

if(KESTRO_CHIPMUNK_SOURCE)
  file(GLOB kestro_chipmunk_sources ${KESTRO_CHIPMUNK_SOURCE}/src/*.c)
  add_library(kestro_chipmunk STATIC ${kestro_chipmunk_sources})
  set_target_properties(kestro_chipmunk PROPERTIES C_STANDARD 99 C_EXTENSIONS ON POSITION_INDEPENDENT_CODE ON)
  target_include_directories(kestro_chipmunk SYSTEM PUBLIC ${KESTRO_CHIPMUNK_SOURCE}/include)
  if(KESTRO_CHIPMUNK_CHECKS)
    target_compile_options(kestro_chipmunk PRIVATE -UNDEBUG)
  else()
    target_compile_definitions(kestro_chipmunk PRIVATE NDEBUG)
  endif()
  target_link_libraries(kestro_chipmunk PUBLIC m Threads::Threads)
  add_library(kestro::chipmunk ALIAS kestro_chipmunk)
  message(STATUS "Chipmunk: ${KESTRO_CHIPMUNK_SOURCE}, checks ${KESTRO_CHIPMUNK_CHECKS}")
else()
  # Debian's package (and the browser build's) ships neither a CMake config nor a pkg-config file.
  find_path(CHIPMUNK_INCLUDE_DIR chipmunk/chipmunk.h REQUIRED)
  find_library(CHIPMUNK_LIBRARY chipmunk REQUIRED)
  add_library(kestro::chipmunk INTERFACE IMPORTED)
  set_target_properties(kestro::chipmunk PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES ${CHIPMUNK_INCLUDE_DIR}
    INTERFACE_LINK_LIBRARIES "${CHIPMUNK_LIBRARY};m")
endif()
