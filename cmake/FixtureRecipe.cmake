# vexlo_fixture_recipe(<script> <fixtures> <stamp>): the build command that runs one fixture recipe,
# tests/fixtures/run_recipe.sh SCRIPT FIXTURES STAMP, and makes STAMP. It runs again when the
# script or the runner changes, and when a file of the runner's depfile (STAMP.d) is newer than
# STAMP or missing: the files the script names, the runner's record of what the script made and
# its fingerprint (FIXTURES/.recipes/<folder>.made and .fingerprint), and every entry of the folder
# the script made. So a made file or the record deleted, edited or replaced by a folder, or a file
# added to the folder, has the runner compare the folder and the record with what it wrote and
# make the folder again. Ninja takes a missing file of the depfile for a changed one; with Make,
# CMake gives each file of the depfile an empty rule, and make takes a missing one for remade.
function(vexlo_fixture_recipe script fixtures stamp)
  set(runner ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../tests/fixtures/run_recipe.sh)
  cmake_path(NORMAL_PATH runner)
  get_filename_component(script_name ${script} NAME_WE)
  add_custom_command(OUTPUT ${stamp}
    COMMAND bash ${runner} ${script} ${fixtures} ${stamp}
    DEPENDS ${script} ${runner}
    DEPFILE ${stamp}.d
    COMMENT "Making test fixtures: ${script_name}"
    VERBATIM)
endfunction()
