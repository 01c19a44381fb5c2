# Adds every subfolder of the current folder that has a CMakeLists.txt, in name order.
function(vexlo_add_subdirs)
  file(GLOB children RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  list(SORT children)
  foreach(child IN LISTS children)
    get_filename_component(sub ${child} DIRECTORY)
    add_subdirectory(${sub})
  endforeach()
endfunction()

# vexlo_gtest(<name> SOURCES ... LIBS ... [NO_FIXTURES]): one GoogleTest program registered with
# CTest, linked with the shared test helpers (tests/support); its tests carry the program's name as
# a label. NO_FIXTURES: it needs no made fixtures.
function(vexlo_gtest name)
  cmake_parse_arguments(T "NO_FIXTURES" "" "SOURCES;LIBS;ENV" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} vexlo_test_support GTest::gtest GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE VEXLO_FIXTURE_DIR="${VEXLO_FIXTURE_DIR}"
                             VEXLO_SOURCE_DIR="${CMAKE_SOURCE_DIR}" VEXLO_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
  if(TARGET fixtures AND NOT T_NO_FIXTURES)
    add_dependencies(${name} fixtures)
  endif()
  set(properties LABELS ${name})
  if(T_ENV)
    list(APPEND properties ENVIRONMENT "${T_ENV}")
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ${properties})
endfunction()
