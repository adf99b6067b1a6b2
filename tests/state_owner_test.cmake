# Compiles the small files of tests/fixtures/state_owner on their own: reading
# a room's state through its view compiles, writing into it from outside its
# owner does not, for the reason the case names; nor does equipping the fighter
# or taking its money, outside the shop's sales.
#   CXX: the compiler; SOURCE_ROOT: the repository; FIXTURE: the files
cmake_minimum_required(VERSION 3.25)
set(cases
  # file ! fails ! what the compiler must say (GCC's words or clang's)
  "reads_the_view.cpp!0!"
  "writes_through_the_view.cpp!1!read-only object|returns a const value"
  "writes_the_room.cpp!1!is private|a private member"
  "writes_the_options.cpp!1!read-only object|returns a const value"
  "writes_the_shop.cpp!1!read-only object|returns a const value"
  "writes_the_fighter.cpp!1!read-only object|returns a const value"
  "writes_the_screen.cpp!1!read-only object|returns a const value"
  "writes_the_screen_state.cpp!1!is private|a private member"
  "writes_the_waves.cpp!1!read-only object|returns a const value"
  "writes_the_shot_kind.cpp!1!is private|a private member"
  "equips_a_game_and_a_level.cpp!0!"
  "equips_outside_the_shop.cpp!1!is private|a private constructor"
  "forges_a_sale.cpp!1!is private|a private constructor"
  "pays_outside_the_shop.cpp!1!is private|a private constructor"
  "equips_without_a_sale.cpp!1!no matching function|too few arguments")
set(failures 0)
foreach(case IN LISTS cases)
  string(REPLACE "!" ";" fields "${case}")
  list(GET fields 0 file)
  list(GET fields 1 should_fail)
  list(GET fields 2 expected)
  execute_process(
    COMMAND ${CXX} -std=c++20 -fsyntax-only -I${SOURCE_ROOT} ${FIXTURE}/${file}
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(result EQUAL 0)
    set(failed 0)
  else()
    set(failed 1)
  endif()
  if(NOT failed EQUAL should_fail)
    message(SEND_ERROR "${file}: the compiler exited with ${result}, expected to fail: ${should_fail}\n${output}")
    math(EXPR failures "${failures} + 1")
  elseif(should_fail AND NOT output MATCHES "${expected}")
    message(SEND_ERROR "${file}: refused, but not for \"${expected}\":\n${output}")
    math(EXPR failures "${failures} + 1")
  endif()
endforeach()
if(failures GREATER 0)
  message(FATAL_ERROR "${failures} case(s) failed")
endif()
