# bin/ of the Windows build is laid out as the program is installed: besides the program, the
# engine layer, the application module and the device library it holds the Qt DLLs and the
# platform plugin the tool uses, the mingw runtime DLLs that Qt and our DLLs share, and the
# theme's fonts, which the tool loads at start so that it looks the same on every system.
set(qt_bin ${KTL_QT_WINDOWS_DIR}/bin)
set(qt_plugins ${KTL_QT_WINDOWS_DIR}/plugins)

set(runtime_dlls)
foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
                    OUTPUT_VARIABLE dll_path OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT IS_ABSOLUTE "${dll_path}")
        # The compiler names only the files of its own library folder.
        find_file(dll_path_${dll} ${dll} PATHS /usr/${KTL_MINGW_TRIPLE}/lib NO_DEFAULT_PATH
                  NO_CMAKE_FIND_ROOT_PATH REQUIRED)
        set(dll_path ${dll_path_${dll}})
    endif()
    list(APPEND runtime_dlls ${dll_path})
endforeach()

set(font_dir /usr/share/fonts/truetype/dejavu)
set(fonts ${font_dir}/DejaVuSans.ttf ${font_dir}/DejaVuSans-Bold.ttf ${font_dir}/DejaVuSansMono.ttf
          ${font_dir}/DejaVuSansMono-Bold.ttf)
foreach(file IN LISTS fonts)
    if(NOT EXISTS ${file})
        message(FATAL_ERROR "${file} is missing: install fonts-dejavu-core (scripts/setup does)")
    endif()
endforeach()

set(bin ${CMAKE_BINARY_DIR}/bin)
add_custom_target(windows_deploy ALL
    COMMAND ${CMAKE_COMMAND} -E make_directory ${bin}/platforms ${bin}/fonts
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${qt_bin}/Qt6Core.dll ${qt_bin}/Qt6Gui.dll
            ${qt_bin}/Qt6Widgets.dll ${runtime_dlls} ${bin}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${qt_plugins}/platforms/qwindows.dll
            ${bin}/platforms
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${fonts} ${bin}/fonts
    COMMAND ${CMAKE_COMMAND} -E copy_if_different /usr/share/doc/fonts-dejavu-core/copyright
            ${bin}/fonts/LICENSE-DejaVu.txt
    VERBATIM)
