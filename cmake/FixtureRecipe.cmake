# vexlo_fixture_recipe(<script> <fixtures> <stamp>): the build command that runs one fixture recipe,
# tests/fixtures/run_recipe.sh SCRIPT FIXTURES STAMP, and makes STAMP. It runs again when the
# script or the runner changes, and when a file of the runner's depfile (STAMP.d) is newer than
# STAMP or missing: the files the script names, and every entry of the folder it made, so that a
# made file deleted, emptied or replaced, or a file added to the folder, has the runner compare the
# folder with its record and make it again.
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
