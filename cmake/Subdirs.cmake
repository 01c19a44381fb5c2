# Adds every listed subdirectory that has a CMakeLists.txt.
function(vexlo_add_existing_subdirs)
  foreach(sub IN LISTS ARGN)
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${sub}/CMakeLists.txt)
      add_subdirectory(${sub})
    endif()
  endforeach()
endfunction()

# vexlo_gtest(<name> SOURCES ... LIBS ...): one GoogleTest program registered with CTest, linked
# with the shared test helpers (tests/support).
function(vexlo_gtest name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;ENV" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} vexlo_test_support GTest::gtest GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE VEXLO_FIXTURE_DIR="${VEXLO_FIXTURE_DIR}"
                             VEXLO_SOURCE_DIR="${CMAKE_SOURCE_DIR}" VEXLO_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
  if(TARGET fixtures)
    add_dependencies(${name} fixtures)
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "${T_ENV}")
endfunction()
