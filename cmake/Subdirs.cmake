# Adds every subfolder of the current folder that has a CMakeLists.txt, in name order.
function(vexlo_add_subdirs)
  file(GLOB children RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  list(SORT children)
  foreach(child IN LISTS children)
    get_filename_component(sub ${child} DIRECTORY)
    add_subdirectory(${sub})
  endforeach()
endfunction()

# vexlo_gtest(<name> SOURCES ... LIBS ... [ENV ...] [NO_FIXTURES]): one GoogleTest program registered
# with CTest, linked with the shared test helpers (tests/support); its tests carry the program's name as
# a label. It links once the made fixtures are there (with Ninja its sources compile meanwhile);
# NO_FIXTURES: it needs none. In the sanitizer builds the whole program is one CTest entry, as a
# sanitized process start costs about half a second; a failure names its tests in the output, and
# after a test that took the process down cmake/run_past_crashes.sh runs the tests left. Elsewhere
# each test is an entry of its own.
function(vexlo_gtest name)
  cmake_parse_arguments(T "NO_FIXTURES" "" "SOURCES;LIBS;ENV" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} vexlo_test_support vexlo_test_main GTest::gtest)
  target_compile_definitions(${name} PRIVATE VEXLO_FIXTURE_DIR="${VEXLO_FIXTURE_DIR}"
                             VEXLO_SOURCE_DIR="${CMAKE_SOURCE_DIR}" VEXLO_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
  target_compile_options(${name} PRIVATE ${VEXLO_TEST_OPTIMIZE})
  # GoogleTest's precompiled header (tests/CMakeLists.txt), for C++ sources without Qt.
  if(NOT "Qt6::Test" IN_LIST T_LIBS)
    target_precompile_headers(${name} REUSE_FROM vexlo_test_pch)
    target_compile_options(${name} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-Winvalid-pch>)
    foreach(source IN LISTS T_SOURCES)
      if(source MATCHES "\\.c$")
        set_source_files_properties(${source} PROPERTIES SKIP_PRECOMPILE_HEADERS ON SKIP_UNITY_BUILD_INCLUSION ON)
      endif()
    endforeach()
  endif()
  # Ninja reaches the stamps of the target `fixtures` from the link step alone, so the sources
  # compile meanwhile; Make sees only the rules of the program's own target, so there the whole
  # program waits for `fixtures`.
  if(VEXLO_FIXTURE_STAMPS AND NOT T_NO_FIXTURES)
    set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS ${VEXLO_FIXTURE_STAMPS})
    if(NOT CMAKE_GENERATOR MATCHES "Ninja")
      add_dependencies(${name} fixtures)
    endif()
  endif()
  set(properties LABELS ${name})
  if(T_ENV)
    list(APPEND properties ENVIRONMENT "${T_ENV}")
  endif()
  if(VEXLO_SANITIZE OR VEXLO_TSAN)
    add_test(NAME ${name} COMMAND ${CMAKE_SOURCE_DIR}/cmake/run_past_crashes.sh $<TARGET_FILE:${name}>)
    set_tests_properties(${name} PROPERTIES ${properties})
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ${properties})
  endif()
endfunction()
