# Cross-compiles for another Debian architecture with Debian's cross compilers (g++-TRIPLET) and
# runs what is built under qemu-user, with the target's C library from /usr/TRIPLET:
#   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/linux-cross.cmake -DKOLVARAN_TARGET_TRIPLET=aarch64-linux-gnu
# GoogleTest then has to be built for the target too (KOLVARAN_GTEST_SOURCE_DIR).
set(CMAKE_SYSTEM_NAME Linux)

# try_compile projects read this file again; they get the triplet from here.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES KOLVARAN_TARGET_TRIPLET)
if(NOT KOLVARAN_TARGET_TRIPLET)
  message(FATAL_ERROR "Set KOLVARAN_TARGET_TRIPLET to a Debian cross triplet, e.g. aarch64-linux-gnu")
endif()

string(REGEX MATCH "^[^-]+" CMAKE_SYSTEM_PROCESSOR "${KOLVARAN_TARGET_TRIPLET}")
set(CMAKE_C_COMPILER ${KOLVARAN_TARGET_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${KOLVARAN_TARGET_TRIPLET}-g++)

set(CMAKE_FIND_ROOT_PATH /usr/${KOLVARAN_TARGET_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# qemu names a few processors its own way.
set(kolvaran_qemu_names arm:arm armhf:arm powerpc64le:ppc64le i686:i386 i586:i386 i386:i386)
set(kolvaran_qemu_cpu ${CMAKE_SYSTEM_PROCESSOR})
foreach(pair IN LISTS kolvaran_qemu_names)
  string(REPLACE ":" ";" pair "${pair}")
  list(GET pair 0 from)
  if(from STREQUAL CMAKE_SYSTEM_PROCESSOR)
    list(GET pair 1 kolvaran_qemu_cpu)
  endif()
endforeach()
find_program(KOLVARAN_QEMU NAMES qemu-${kolvaran_qemu_cpu} qemu-${kolvaran_qemu_cpu}-static REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${KOLVARAN_QEMU} -L /usr/${KOLVARAN_TARGET_TRIPLET})
