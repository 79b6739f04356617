# Read by CTest after the discovered test lists: no display server and no sound device are needed, and the
# tests that open a GL context run without leak detection in a sanitizer build.
set_tests_properties(${TILTSCAPE_TESTS} PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy")
set_tests_properties(${TILTSCAPE_GL_TESTS} PROPERTIES
  ENVIRONMENT "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy;ASAN_OPTIONS=detect_leaks=0")
