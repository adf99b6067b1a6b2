# Which game layer a file belongs to, from its folder alone (HACKING.md, "Layers"):
#   base     game/base/, and every room's state/ folder (a room's state is the bottom's)
#   screens  game/screens/ and the rooms menu/, player/, enemies/, waves/, shop/
#   top      game/top/
#   entry    game/main/, the programs' entry points, above every layer
# FILE is relative to the source root. Sets OUT to the layer, or to "" and
# ERROR_OUT to why the file has none.
function(tessaril_game_layer_of file out error_out)
  set(layer "")
  set(error "")
  if(file MATCHES "^(game/screens|menu|player|enemies|waves|shop)/(.+/)?state/[^/]+$" OR file MATCHES "^game/base/")
    set(layer base)
  elseif(file MATCHES "_state\\.h$")
    set(error "${file}: a room's state header goes into its room's state/ folder, in the bottom layer")
  elseif(file MATCHES "^(game/screens|menu|player|enemies|waves|shop)/")
    set(layer screens)
  elseif(file MATCHES "^game/top/")
    set(layer top)
  elseif(file MATCHES "^game/main/")
    set(layer entry)
  else()
    set(error "${file}: in no game layer's folder (game/base, game/screens, game/top, game/main, or a room's)")
  endif()
  set(${out} "${layer}" PARENT_SCOPE)
  set(${error_out} "${error}" PARENT_SCOPE)
endfunction()
