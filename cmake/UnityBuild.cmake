# With -DCMAKE_UNITY_BUILD=ON (test.sh sets it) each target compiles its sources in batches, one
# compiler run for several files: the headers (Qt's, GoogleTest's, the standard library's) are read
# once per batch, which halves the compile's processor time. Files that define the same file-local
# name as another file of their target compile alone; targets full of such names stay file by file.
set(vexlo_unity_off quillon_objs)
set(vexlo_unity_alone
  app/tools/resize_image_form.cpp
  formats/metafile/wmf_records.cpp
  formats/tiff/tiff_image.cpp
  tests/app/export/picture_save_test.cpp
  tests/app/library/viewer_pictures_test.cpp
  tests/decoder/field_pair_output_test.cpp
  tests/formats/colour/octree_quantizer_test.cpp
  tests/formats/gif/gif_extensions_test.cpp
  tests/formats/gif/gif_oracle_test.cpp
  tests/formats/gif/gif_render_test.cpp
  tests/formats/icon/icon_picture_test.cpp
  tests/formats/metafile/metafile_far_coordinates_test.cpp
  tests/formats/pdf/pdf_doc_test.cpp
)

function(vexlo_unity_exceptions)
  if(NOT CMAKE_UNITY_BUILD)
    return()
  endif()
  foreach(target IN LISTS vexlo_unity_off)
    if(TARGET ${target})
      set_target_properties(${target} PROPERTIES UNITY_BUILD OFF)
    endif()
  endforeach()
  foreach(file IN LISTS vexlo_unity_alone)
    # Source properties belong to the folder whose CMakeLists.txt adds the file.
    get_filename_component(dir ${CMAKE_SOURCE_DIR}/${file} DIRECTORY)
    while(NOT EXISTS ${dir}/CMakeLists.txt)
      get_filename_component(dir ${dir} DIRECTORY)
    endwhile()
    set_source_files_properties(${CMAKE_SOURCE_DIR}/${file} DIRECTORY ${dir} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endforeach()
endfunction()
