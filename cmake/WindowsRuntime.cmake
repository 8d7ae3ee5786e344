# The Windows build runs its programs from bin/: the tests under Wine, and the icon tool during the
# build. Windows finds a program's DLLs beside it, so every DLL they load is copied there: Qt with its
# platform and style plugins, OpenSSL, libarchive with its codecs, zlib and the MinGW runtime. The
# OpenSSL and libarchive tools (openssl.exe, bsdtar.exe) come along for the tests that check our
# archives with standard tools.
set(_rt_prefix_bin ${TOLVANE_MINGW_PREFIX}/bin)
set(_rt_files)
foreach(name libcrypto-3-x64.dll libssl-3-x64.dll openssl.exe libarchive.dll bsdtar.exe libbz2-1.dll
        liblzma-5.dll libzstd.dll)
    if(NOT EXISTS ${_rt_prefix_bin}/${name})
        message(FATAL_ERROR "${_rt_prefix_bin}/${name} is missing: run scripts/windows/build-deps.sh")
    endif()
    list(APPEND _rt_files ${_rt_prefix_bin}/${name})
endforeach()
# The compiler knows where its runtime and the MinGW sysroot's zlib lie.
foreach(name libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll zlib1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${name}
        OUTPUT_VARIABLE _rt_file OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT IS_ABSOLUTE "${_rt_file}" OR NOT EXISTS "${_rt_file}")
        message(FATAL_ERROR "${name} not found: run scripts/windows/install-deps.sh")
    endif()
    list(APPEND _rt_files ${_rt_file})
endforeach()

set(_rt_qt Qt6::Core Qt6::Test)
set(_rt_platforms)
set(_rt_styles)
if(TOLVANE_GUI)
    list(APPEND _rt_qt Qt6::Gui Qt6::Widgets)
    set(_rt_platforms $<TARGET_FILE:Qt6::QWindowsIntegrationPlugin> $<TARGET_FILE:Qt6::QOffscreenIntegrationPlugin>)
    set(_rt_styles $<TARGET_FILE:Qt6::QWindowsVistaStylePlugin>)
endif()
foreach(qt ${_rt_qt})
    list(APPEND _rt_files $<TARGET_FILE:${qt}>)
endforeach()

set(_rt_bin ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
add_custom_target(windows_runtime ALL
    COMMAND ${CMAKE_COMMAND} -E make_directory ${_rt_bin}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${_rt_files} ${_rt_bin}
    COMMENT "Copying the DLLs beside the programs"
    VERBATIM COMMAND_EXPAND_LISTS)
if(TOLVANE_GUI)
    add_custom_command(TARGET windows_runtime POST_BUILD
        COMMAND ${CMAKE_COMMAND} -E make_directory ${_rt_bin}/platforms ${_rt_bin}/styles
        COMMAND ${CMAKE_COMMAND} -E copy_if_different ${_rt_platforms} ${_rt_bin}/platforms
        COMMAND ${CMAKE_COMMAND} -E copy_if_different ${_rt_styles} ${_rt_bin}/styles
        VERBATIM COMMAND_EXPAND_LISTS)
endif()

# Every program of the build waits for the copies, so it can run as soon as it is linked.
function(tolvane_programs_need_runtime dir)
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(t ${targets})
        get_target_property(type ${t} TYPE)
        if(type STREQUAL "EXECUTABLE")
            add_dependencies(${t} windows_runtime)
        endif()
    endforeach()
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    foreach(sub ${subdirs})
        tolvane_programs_need_runtime(${sub})
    endforeach()
endfunction()
