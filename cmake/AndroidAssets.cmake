# Stages the asset pack as the app package carries it: the packaged assets
# (PACK, the generated build/assets/app) copied to OUT, which becomes the
# APK's assets/ folder, with OUT/assets.list naming every file (one path a
# line, relative to OUT). The app library copies the listed files out of the
# package into the writable directory at start (backends/sdl/SdlDevicePlatform).
# Usage: cmake -DPACK=<dir> -DOUT=<dir> -P cmake/AndroidAssets.cmake
if(NOT PACK OR NOT OUT)
  message(FATAL_ERROR "usage: cmake -DPACK=<asset pack app dir> -DOUT=<staging dir> -P AndroidAssets.cmake")
endif()
if(NOT EXISTS "${PACK}/plist")
  message(FATAL_ERROR "${PACK} is not a generated asset pack (run scripts/generate-assets.sh first)")
endif()
file(REMOVE_RECURSE "${OUT}")
file(COPY "${PACK}/" DESTINATION "${OUT}")
file(GLOB_RECURSE files RELATIVE "${OUT}" "${OUT}/*")
list(SORT files)
list(JOIN files "\n" listing)
file(WRITE "${OUT}/assets.list" "${listing}\n")
list(LENGTH files count)
message(STATUS "${OUT}: ${count} packaged files")
