# vexlo_fuzzer(<name> SOURCES ... LIBS ... CORPUS <folder>... [DICT <file>]): in the fuzz build
# (-DVEXLO_FUZZ=ON) a libFuzzer program bin/<name> of the sources, one of which defines
# LLVMFuzzerTestOneInput; nothing in other builds. CORPUS names its seed folders: absolute ones,
# or folders of the made fixtures relative to VEXLO_FIXTURE_DIR. scripts/fuzz.sh reads them, and
# the dictionary, from fuzz/<name>.txt of the build folder. The target `fuzzers` builds them all.
if(VEXLO_FUZZ AND NOT TARGET fuzzers)
  add_custom_target(fuzzers)
endif()

function(vexlo_fuzzer name)
  if(NOT VEXLO_FUZZ)
    return()
  endif()
  cmake_parse_arguments(F "" "DICT" "SOURCES;LIBS;CORPUS" ${ARGN})
  add_executable(${name} ${F_SOURCES})
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  add_dependencies(fuzzers ${name})
  set(lines "")
  foreach(folder IN LISTS F_CORPUS)
    if(IS_ABSOLUTE ${folder})
      string(APPEND lines "corpus ${folder}\n")
    else()
      string(APPEND lines "fixtures ${VEXLO_FIXTURE_DIR}/${folder}\n")
    endif()
  endforeach()
  if(F_DICT)
    string(APPEND lines "dict ${F_DICT}\n")
  endif()
  file(WRITE ${CMAKE_BINARY_DIR}/fuzz/${name}.txt ${lines})
endfunction()
