# Libraries come from Debian's -dev packages (see README); nothing is downloaded.
find_package(PkgConfig REQUIRED)
find_package(SDL2 CONFIG REQUIRED)
find_package(OpenGL REQUIRED COMPONENTS OpenGL EGL)
find_package(OpenAL REQUIRED)
find_package(glm CONFIG REQUIRED)
find_package(nlohmann_json CONFIG REQUIRED)
find_package(Threads REQUIRED)
pkg_check_modules(SNDFILE REQUIRED IMPORTED_TARGET sndfile)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)

# Debian's Bullet config file yields a relative include path; CMake's own module works.
find_package(Bullet REQUIRED)
add_library(tiltscape_bullet INTERFACE)
target_include_directories(tiltscape_bullet SYSTEM INTERFACE ${BULLET_INCLUDE_DIRS})
target_link_libraries(tiltscape_bullet INTERFACE ${BULLET_LIBRARIES})

if(TILTSCAPE_TESTS)
  find_package(GTest CONFIG REQUIRED)
endif()
if(TILTSCAPE_BENCH)
  find_package(benchmark CONFIG REQUIRED)
endif()
