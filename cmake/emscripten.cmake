# The web edition: Debian's emscripten (3.1.69 or later, Debian 13), whose programs and tests run
# under node (the toolchain makes node the cross-compiling emulator).
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

# emscripten's libc++ has no floating-point from_chars, so the core takes fast_float's. Its
# installed package cannot serve: the toolchain searches only emscripten's own sysroot, and its
# include folder, /usr/include, would put glibc's headers in front of emscripten's. A package of
# our own offers the fast_float headers alone.
set(FastFloat_DIR ${CMAKE_CURRENT_LIST_DIR}/emscripten CACHE PATH "fast_float's headers alone")

# A pasted text of megabytes, and the core's own long-text tests, need more than the default
# 16 MiB of linear memory.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-sALLOW_MEMORY_GROWTH=1")
