# Runs cmake/check_layers.cmake on the small tree in tests/fixtures/layers
# with one manifest per case, and holds it to its verdict and message.
#   CHECK_SCRIPT: the layer check; FIXTURE: the fixture tree
set(cases
  # manifest | fails | what the output must say
  "clean.txt|0|check_layers: 4 files, every include points down or sideways, no folder includes one that includes it back"
  "upward.txt|1|base/wrong.cpp:3: includes top/dispatch.h: bottom may include only its own layer and the ones below it, not top"
  "sdl.txt|1|middle/window.cpp:2: includes SDL2/SDL.h: game code \\(middle\\) never includes SDL"
  "emscripten.txt|1|middle/page.cpp:2: includes emscripten/html5.h: game code \\(middle\\) never includes"
  "cycle.txt|1|game folders include each other in a ring: middle/ \\(middle/ring.h:2 includes sideways/back.h\\) -> sideways/ \\(sideways/back.h:2 includes middle/screen.h\\) -> middle/"
  "ring.txt|1|game folders include each other in a ring: east/ \\(east/e.h:2 includes west/w.h\\) -> west/ \\(west/w.h:2 includes north/n.h\\) -> north/ \\(north/n.h:2 includes east/e.h\\) -> east/")
set(failures 0)
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 manifest)
  list(GET fields 1 should_fail)
  list(GET fields 2 expected)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -DLAYER_MANIFEST=${FIXTURE}/${manifest} -DSOURCE_ROOT=${FIXTURE} -P ${CHECK_SCRIPT}
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(result EQUAL 0)
    set(failed 0)
  else()
    set(failed 1)
  endif()
  if(NOT failed EQUAL should_fail)
    message(SEND_ERROR "${manifest}: the check exited with ${result}, expected to fail: ${should_fail}\n${output}")
    math(EXPR failures "${failures} + 1")
  elseif(NOT output MATCHES "${expected}")
    message(SEND_ERROR "${manifest}: the output does not say \"${expected}\":\n${output}")
    math(EXPR failures "${failures} + 1")
  endif()
endforeach()
if(failures GREATER 0)
  message(FATAL_ERROR "${failures} layer check case(s) failed")
endif()
