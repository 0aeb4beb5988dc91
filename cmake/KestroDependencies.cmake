# Every external library, found once. scripts/install-deps.sh installs them all.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(ZLIB REQUIRED)
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)
find_package(tinyxml2 CONFIG REQUIRED)
find_package(nlohmann_json CONFIG REQUIRED)

# Debian's Chipmunk ships neither a CMake config nor a pkg-config file.
find_path(CHIPMUNK_INCLUDE_DIR chipmunk/chipmunk.h REQUIRED)
find_library(CHIPMUNK_LIBRARY chipmunk REQUIRED)
if(NOT TARGET kestro::chipmunk)
  add_library(kestro::chipmunk INTERFACE IMPORTED)
  set_target_properties(kestro::chipmunk PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES ${CHIPMUNK_INCLUDE_DIR}
    INTERFACE_LINK_LIBRARIES "${CHIPMUNK_LIBRARY};m")
endif()
