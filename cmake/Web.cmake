# The browser build (emscripten): the game executable as a page, with the same targets the native build
# gets from Debian's -dev packages. SDL2 and Bullet come built for wasm in TILTSCAPE_WEB_DEPS; the
# content (with its generated audio and font atlas) comes from a native build's TILTSCAPE_WEB_CONTENT,
# since the tools that make it run on the build machine. `./web` sets both.
set(TILTSCAPE_WEB_DEPS "" CACHE PATH "SDL2 and Bullet built for wasm (include/, lib/)")
set(TILTSCAPE_WEB_CONTENT "" CACHE PATH "A native build's content folder")
foreach(dir TILTSCAPE_WEB_DEPS TILTSCAPE_WEB_CONTENT)
  if(NOT IS_DIRECTORY "${${dir}}")
    message(FATAL_ERROR "${dir} is '${${dir}}', not a folder: build the web version with ./web")
  endif()
endforeach()
set(TILTSCAPE_TESTS OFF CACHE BOOL "" FORCE)
set(TILTSCAPE_BENCH OFF CACHE BOOL "" FORCE)

# Exceptions are off by default in emscripten; the game reports bad content with them.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
# The toolchain's libc++ has coroutines only as the Coroutines TS (browser/include/coroutine maps it), which it
# marks deprecated.
add_compile_options(-Wno-deprecated-experimental-coroutine)
# EM_ASM blocks name their arguments $0, $1...
add_compile_options(-Wno-dollar-in-identifier-extension)
include_directories(BEFORE SYSTEM ${PROJECT_SOURCE_DIR}/browser/include)

# Header-only packages of the build machine. Their folder, /usr/include, is never added whole: its C
# library headers would shadow emscripten's. Each one is linked into a folder of its own instead.
set(WEB_HOST_HEADERS ${CMAKE_BINARY_DIR}/host-include)
foreach(name glm nlohmann)
  if(NOT IS_DIRECTORY /usr/include/${name})
    message(FATAL_ERROR "/usr/include/${name} is missing: install libglm-dev and nlohmann-json3-dev")
  endif()
  file(MAKE_DIRECTORY ${WEB_HOST_HEADERS})
  file(CREATE_LINK /usr/include/${name} ${WEB_HOST_HEADERS}/${name} SYMBOLIC)
endforeach()
add_library(glm::glm INTERFACE IMPORTED)
target_include_directories(glm::glm SYSTEM INTERFACE ${WEB_HOST_HEADERS})
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${WEB_HOST_HEADERS})

# stb: the headers from libstb-dev, the implementations compiled here (Debian's libstb.so is native).
add_library(tiltscape_web_stb STATIC ${PROJECT_SOURCE_DIR}/browser/stb.c)
target_include_directories(tiltscape_web_stb SYSTEM PUBLIC /usr/include/stb)
target_compile_options(tiltscape_web_stb PRIVATE -w)
add_library(PkgConfig::STB ALIAS tiltscape_web_stb)

add_library(SDL2::SDL2 STATIC IMPORTED)
set_target_properties(SDL2::SDL2 PROPERTIES IMPORTED_LOCATION ${TILTSCAPE_WEB_DEPS}/lib/libSDL2.a
  INTERFACE_INCLUDE_DIRECTORIES ${TILTSCAPE_WEB_DEPS}/include/SDL2)

add_library(tiltscape_bullet INTERFACE)
target_include_directories(tiltscape_bullet SYSTEM INTERFACE ${TILTSCAPE_WEB_DEPS}/include/bullet)
target_link_libraries(tiltscape_bullet INTERFACE ${TILTSCAPE_WEB_DEPS}/lib/libBulletDynamics.a
  ${TILTSCAPE_WEB_DEPS}/lib/libBulletCollision.a ${TILTSCAPE_WEB_DEPS}/lib/libLinearMath.a)

# WebGL2 and the browser's OpenAL come with emscripten.
add_library(OpenGL::OpenGL INTERFACE IMPORTED)
target_link_options(OpenGL::OpenGL INTERFACE -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2)
add_library(OpenAL::OpenAL INTERFACE IMPORTED)
target_link_options(OpenAL::OpenAL INTERFACE -lopenal)

# The page: tiltscape.html beside its .js, .wasm and .data (the content, packed once).
function(tiltscape_web_page target)
  set(web ${PROJECT_SOURCE_DIR}/browser)
  set_target_properties(${target} PROPERTIES SUFFIX .html)
  target_link_options(${target} PRIVATE
    --shell-file ${web}/shell.html --pre-js ${web}/pre.js -lidbfs.js
    "SHELL:--preload-file ${TILTSCAPE_WEB_CONTENT}@/content"
    "SHELL:--exclude-file *CMakeFiles*" "SHELL:--exclude-file *.cmake" "SHELL:--exclude-file *Makefile"
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -sENVIRONMENT=web -sINVOKE_RUN=0
    # emscripten 3.1.6 fails when it minifies the page (it hands htmlmin its options as one argument).
    -sMINIFY_HTML=0
    -sEXPORTED_FUNCTIONS=_main -sEXPORTED_RUNTIME_METHODS=callMain,ccall,UTF8ToString)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${web}/shell.html ${web}/pre.js)
  # emscripten's JavaScript tools need Debian's node modules, which a node from elsewhere does not look for.
  set_property(TARGET ${target} PROPERTY RULE_LAUNCH_LINK "${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs")
endfunction()
