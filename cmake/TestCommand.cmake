# tolvane_qtest_command(OUT TARGET [GUI]) sets OUT to the command that runs the Qt Test program TARGET.
# Cross-built for Windows, the test runs under Wine (CMAKE_CROSSCOMPILING_EMULATOR) through
# scripts/windows/qtest-run.sh: under Wine the test's report does not reach a pipe, so the script has
# it written to a file and prints that. Wine does not pass QT_* variables on to Windows programs, so
# a GUI test gets the offscreen platform on its command line there.
function(tolvane_qtest_command out target)
    cmake_parse_arguments(Q "GUI" "" "" ${ARGN})
    if(WIN32 AND CMAKE_CROSSCOMPILING)
        cmake_path(GET CMAKE_CURRENT_FUNCTION_LIST_DIR PARENT_PATH root)
        set(cmd ${root}/scripts/windows/qtest-run.sh ${CMAKE_CROSSCOMPILING_EMULATOR} -- $<TARGET_FILE:${target}>)
        if(Q_GUI)
            list(APPEND cmd -platform offscreen)
        endif()
    else()
        set(cmd ${target})
    endif()
    set(${out} ${cmd} PARENT_SCOPE)
endfunction()
