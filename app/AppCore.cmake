# vexlo_app_core: the program's code that needs no Qt (decoder binding, blitters,
# capture, play thread, pacing, settings, the Images Library store and its handling,
# image utilities, picture registrations, Alt letters, the minimise bookkeeping, the
# rules of the small dialogs and the about box's system queries). It is built and tested with the GUI off too.
if(NOT TARGET vexlo_app_core)
  set(_app ${CMAKE_SOURCE_DIR}/app)
  add_library(vexlo_app_core STATIC
    ${_app}/common/image_name_rule.cpp
    ${_app}/common/minimized_windows.cpp
    ${_app}/common/program_folder.cpp
    ${_app}/common/small_text_file.cpp
    ${_app}/common/smooth_resize.cpp
    ${_app}/common/wallpaper.cpp
    ${_app}/common/window_shape.cpp
    ${_app}/dialogs/credits_scroller.cpp
    ${_app}/dialogs/help_pages.cpp
    ${_app}/dialogs/system_info.cpp
    ${_app}/dialogs/tip_list.cpp
    ${_app}/dialogs/word_lines.cpp
    ${_app}/library/entry_key.cpp
    ${_app}/library/library_control.cpp
    ${_app}/library/library_files.cpp
    ${_app}/library/library_index.cpp
    ${_app}/library/library_rules.cpp
    ${_app}/library/library_store.cpp
    ${_app}/library/viewer_pictures.cpp
    ${_app}/mainwindow/alt_letters.cpp
    ${_app}/mainwindow/app_settings.cpp
    ${_app}/mainwindow/playback_rules.cpp
    ${_app}/playback/direct_draw_errors.cpp
    ${_app}/playback/frame_blitters.cpp
    ${_app}/playback/frame_pacer.cpp
    ${_app}/playback/millisecond_timer.cpp
    ${_app}/playback/mpeg2_lib.cpp
    ${_app}/playback/play_thread.cpp
    ${_app}/playback/status_hand_over.cpp
    ${_app}/playback/surface_capture.cpp
    ${_app}/playback/video_surface.cpp
    ${_app}/startup/picture_registrations.cpp
    ${_app}/startup/single_instance.cpp
    ${_app}/tools/crop_selection.cpp
    ${_app}/tools/crop_tool_state.cpp
    ${_app}/tools/resize_tool_state.cpp
    ${_app}/tools/selection_frame.cpp
    ${_app}/tools/tool_close_rule.cpp
    ${_app}/tools/tool_picture_formats.cpp
  )
  target_include_directories(vexlo_app_core PUBLIC ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/decoder/include)
  find_package(Threads REQUIRED)
  target_link_libraries(vexlo_app_core PUBLIC vexlo_platform vexlo_gif vexlo_png vexlo_wbmp vexlo_psd vexlo_tiff
    vexlo_metafile vexlo_loaders vexlo_frame_writers ${CMAKE_DL_LIBS} Threads::Threads)
endif()
