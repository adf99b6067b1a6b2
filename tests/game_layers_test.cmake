# Holds cmake/game_layers.cmake to the layer it gives a file by its folder,
# and to refusing a file that has no layer's folder.
#   LAYERS_SCRIPT: cmake/game_layers.cmake
include(${LAYERS_SCRIPT})
set(cases
  # file | layer, or what the refusal must say
  "game/base/state.h|base"
  "game/base/sections.h|base"
  "game/screens/state/score_state.h|base"
  "menu/state/options_state.h|base"
  "player/state/fighter_state.h|base"
  "waves/bosses/state/boss_state.h|base"
  "game/screens/ingame.cpp|screens"
  "game/screens/hint.h|screens"
  "player/kampf.cpp|screens"
  "waves/bosses/endg1.cpp|screens"
  "waves/bonus/bonus_pickup.h|screens"
  "shop/shop_screen.cpp|screens"
  "game/top/frame.cpp|top"
  "game/main/main.cpp|entry"
  "player/fighter_state.h|player/fighter_state.h: a room's state header goes into its room's state/ folder"
  "game/frame.cpp|game/frame.cpp: in no game layer's folder"
  "game/state/score_state.h|game/state/score_state.h: a room's state header goes into")
set(failures 0)
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 file)
  list(GET fields 1 expected)
  tessaril_game_layer_of("${file}" layer error)
  if(error)
    set(verdict "${error}")
    string(FIND "${verdict}" "${expected}" at)
  else()
    set(verdict "${layer}")
    if(verdict STREQUAL expected)
      set(at 0)
    else()
      set(at -1)
    endif()
  endif()
  if(NOT at EQUAL 0)
    message(SEND_ERROR "${file}: \"${verdict}\", expected \"${expected}\"")
    math(EXPR failures "${failures} + 1")
  endif()
endforeach()
if(failures GREATER 0)
  message(FATAL_ERROR "${failures} game layer case(s) failed")
endif()
