# Every library the platform layer and the subsystems link against, gathered in one interface target.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(ZLIB REQUIRED)
find_package(BZip2 REQUIRED)
find_package(OpenSSL REQUIRED)
find_package(CURL REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
find_package(benchmark QUIET)
pkg_check_modules(LUAJIT REQUIRED IMPORTED_TARGET luajit)
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)
pkg_check_modules(FRIBIDI REQUIRED IMPORTED_TARGET fribidi)
# ICU's collation gives the culture-aware order of authored names (platform/core/culture_order.h).
pkg_check_modules(ICU REQUIRED IMPORTED_TARGET icu-i18n icu-uc)
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
find_path(STB_INCLUDE_DIR stb_image.h PATHS /usr/include/stb REQUIRED)

add_library(torvik_deps INTERFACE)
target_include_directories(torvik_deps INTERFACE ${STB_INCLUDE_DIR})
target_link_libraries(torvik_deps INTERFACE
  Threads::Threads ZLIB::ZLIB BZip2::BZip2 OpenSSL::Crypto OpenSSL::SSL CURL::libcurl
  nlohmann_json::nlohmann_json PkgConfig::LUAJIT PkgConfig::LIBZIP PkgConfig::FRIBIDI PkgConfig::ICU)

# cpp-httplib is only used by the local servers in tools/ and by tests.
add_library(torvik_httplib INTERFACE)
target_link_libraries(torvik_httplib INTERFACE PkgConfig::HTTPLIB Threads::Threads)

# Recast/Detour for navigation meshes (Debian ships plain libraries, no CMake package).
find_path(RECAST_INCLUDE_DIR DetourNavMesh.h PATHS /usr/include/recastnavigation REQUIRED)
find_library(DETOUR_LIB Detour REQUIRED)
find_library(DETOUR_CROWD_LIB DetourCrowd REQUIRED)
find_library(RECAST_LIB Recast REQUIRED)
target_include_directories(torvik_deps INTERFACE ${RECAST_INCLUDE_DIR})
target_link_libraries(torvik_deps INTERFACE ${DETOUR_CROWD_LIB} ${DETOUR_LIB} ${RECAST_LIB})

# LuaSocket as the scripts' "socket" module, with nothing loaded from disk when a script asks for
# it: the C core (socket.core) comes from Debian's static library for Lua 5.1, which LuaJIT's C API
# serves, and the Lua part (socket.lua) is compiled into the binding layer as text.
find_library(LUASOCKET_LIB NAMES liblua5.1-socket.a REQUIRED)
find_file(LUASOCKET_LUA socket.lua PATHS /usr/share/lua/5.1 NO_DEFAULT_PATH REQUIRED)
target_link_libraries(torvik_deps INTERFACE ${LUASOCKET_LIB})
