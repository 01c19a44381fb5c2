# With -DCMAKE_UNITY_BUILD=ON (test.sh sets it) each target compiles its sources in batches, one
# compiler run for several files: the headers (Qt's, GoogleTest's, the standard library's) are read
# once per batch, which halves the compile's processor time. Files that define the same file-local
# name as another file of their target compile alone; targets full of such names stay file by file.
# A file that includes Xlib compiles alone too: its macros (None, KeyPress, Bool) would rewrite the
# files after it in a batch.
set(vexlo_unity_off quillon_objs)
set(vexlo_unity_alone  # <target> <file>, in pairs
  vexlo_app_gui app/tools/resize_image_form.cpp
  vexlo_app_gui app/common/key_auto_repeat.cpp
  vexlo_metafile formats/metafile/wmf_records.cpp
  vexlo_tiff formats/tiff/tiff_image.cpp
  app_export_tests tests/app/export/picture_save_test.cpp
  app_library_tests tests/app/library/viewer_pictures_test.cpp
  quillon_tests tests/decoder/field_pair_output_test.cpp
  colour_tests tests/formats/colour/octree_quantizer_test.cpp
  gif_tests tests/formats/gif/gif_extensions_test.cpp
  gif_tests tests/formats/gif/gif_oracle_test.cpp
  gif_tests tests/formats/gif/gif_render_test.cpp
  icon_tests tests/formats/icon/icon_picture_test.cpp
  metafile_tests tests/formats/metafile/metafile_far_coordinates_test.cpp
  pdf_tests tests/formats/pdf/pdf_doc_test.cpp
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
  list(LENGTH vexlo_unity_alone count)
  math(EXPR last "${count} - 1")
  foreach(i RANGE 0 ${last} 2)
    math(EXPR j "${i} + 1")
    list(GET vexlo_unity_alone ${i} target)
    list(GET vexlo_unity_alone ${j} file)
    if(TARGET ${target})
      set_source_files_properties(${CMAKE_SOURCE_DIR}/${file} TARGET_DIRECTORY ${target}
                                  PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
endfunction()
