# Cross build for 64-bit Windows with Debian's MinGW-w64. The posix thread model is the one whose
# libstdc++ has std::thread. Libraries come from the dependency prefix that
# scripts/windows/build-deps.sh fills (TOLVANE_MINGW_PREFIX) and from the MinGW sysroot (zlib).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TOLVANE_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TOLVANE_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TOLVANE_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${TOLVANE_MINGW_TRIPLE}-windres)

if(NOT TOLVANE_MINGW_PREFIX)
    if(DEFINED ENV{TOLVANE_MINGW_PREFIX})
        set(TOLVANE_MINGW_PREFIX "$ENV{TOLVANE_MINGW_PREFIX}")
    else()
        set(TOLVANE_MINGW_PREFIX "$ENV{HOME}/.cache/tolvane-mingw/prefix")
    endif()
endif()
set(TOLVANE_MINGW_PREFIX "${TOLVANE_MINGW_PREFIX}" CACHE PATH "Prefix with the Windows builds of the dependencies")
# try_compile projects read this file again and need the same prefix.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES TOLVANE_MINGW_PREFIX)

# Only Windows headers and libraries: /usr/include would bring glibc's headers along.
set(CMAKE_FIND_ROOT_PATH ${TOLVANE_MINGW_PREFIX} /usr/${TOLVANE_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(OPENSSL_ROOT_DIR ${TOLVANE_MINGW_PREFIX})

# Qt's build tools (moc, rcc, uic) run on the host: the host's Qt of the same version provides them.
if(NOT QT_HOST_PATH)
    set(QT_HOST_PATH /usr)
endif()
if(NOT QT_HOST_PATH_CMAKE_DIR)
    set(QT_HOST_PATH_CMAKE_DIR /usr/lib/${CMAKE_HOST_SYSTEM_PROCESSOR}-linux-gnu/cmake)
endif()
