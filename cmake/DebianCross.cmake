# Cross build with Debian's cross compiler for SW_CROSS_TRIPLET
# (aarch64-linux-gnu or arm-linux-gnueabihf) against the multiarch libraries
# of that kind (libsdl2-dev:arm64 ...), with the programs run under
# qemu-user. scripts/cross-test.sh installs all of it.
set(SW_CROSS_TRIPLET "aarch64-linux-gnu" CACHE STRING "Debian multiarch triplet of the target")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES SW_CROSS_TRIPLET)

set(CMAKE_SYSTEM_NAME Linux)
if(SW_CROSS_TRIPLET STREQUAL "aarch64-linux-gnu")
  set(CMAKE_SYSTEM_PROCESSOR aarch64)
  set(sw_qemu qemu-aarch64)
elseif(SW_CROSS_TRIPLET STREQUAL "arm-linux-gnueabihf")
  set(CMAKE_SYSTEM_PROCESSOR armv7l)
  set(sw_qemu qemu-arm)
else()
  message(FATAL_ERROR "SW_CROSS_TRIPLET: aarch64-linux-gnu or arm-linux-gnueabihf, not '${SW_CROSS_TRIPLET}'")
endif()

set(CMAKE_C_COMPILER ${SW_CROSS_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${SW_CROSS_TRIPLET}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${SW_CROSS_TRIPLET})
# The multiarch libraries live under /usr/lib/<triplet>; only those of the
# target's kind are searched, programs are the host's.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(ENV{PKG_CONFIG_LIBDIR} "/usr/lib/${SW_CROSS_TRIPLET}/pkgconfig:/usr/share/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
# GCC notes that the ARM ABI of some argument types changed in GCC 7.1; it
# concerns code mixed with objects built before that, never ours.
set(CMAKE_CXX_FLAGS_INIT "-Wno-psabi")

find_program(SW_QEMU ${sw_qemu} REQUIRED)
# Host-loader paths: the target's dynamic loader and libraries are installed
# by dpkg's multiarch, so qemu needs no sysroot.
set(CMAKE_CROSSCOMPILING_EMULATOR ${SW_QEMU})
