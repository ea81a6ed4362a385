# The browser build's program and its site (docs/web.md): sablewick.js,
# .wasm and .data (the asset pack with the subset CJK font) beside the page
# in ${CMAKE_BINARY_DIR}/site, and the day archives under site/zipgames/ so
# that the page's own server serves them.
set(SW_WEB_PACK "${CMAKE_SOURCE_DIR}/build/assets" CACHE PATH "Browser build: the generated asset pack (scripts/generate-assets.sh)")
set(SW_WEB_CJK_FONT "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc" CACHE FILEPATH "Browser build: the CJK font subset into the pack")
set(SW_WEB_OPT "-O2" CACHE STRING "Browser build: the link's optimisation level (-O2, or -Oz for a smaller, slower program)")
if(NOT EXISTS ${SW_WEB_PACK}/index.tsv)
  message(FATAL_ERROR "${SW_WEB_PACK} is no generated asset pack: run scripts/generate-assets.sh ${SW_WEB_PACK}")
endif()

set(site ${CMAKE_BINARY_DIR}/site)
set(font_dir ${CMAKE_BINARY_DIR}/web-fonts)
set(font ${font_dir}/sablewick-cjk.ttf)
# Only the glyphs the game can draw: its texts are in the pack, its
# archives, the sources and the scripts.
file(GLOB_RECURSE font_inputs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/*.cpp ${CMAKE_SOURCE_DIR}/src/*.h
     ${CMAKE_SOURCE_DIR}/tests/*.script ${CMAKE_SOURCE_DIR}/tests/*.part ${CMAKE_SOURCE_DIR}/runner/*.script)
add_custom_command(OUTPUT ${font}
  COMMAND /usr/bin/python3 ${CMAKE_SOURCE_DIR}/tools/webpack/subset_font.py --font ${SW_WEB_CJK_FONT} --out ${font}
          --pack ${SW_WEB_PACK} --source ${CMAKE_SOURCE_DIR}
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/webpack/subset_font.py ${SW_WEB_PACK}/index.tsv ${font_inputs}
  COMMENT "Subsetting the CJK font to the game's texts"
  VERBATIM)
add_custom_target(web_font DEPENDS ${font})

file(GLOB SW_WEB_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/web/*.cpp)
add_executable(sablewick_web ${SW_WEB_SOURCES})
sw_include_root(sablewick_web PRIVATE web)
target_link_libraries(sablewick_web PRIVATE sw_desktop)
add_dependencies(sablewick_web web_font)
set_target_properties(sablewick_web PROPERTIES OUTPUT_NAME sablewick SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${site}
                                             LINK_DEPENDS "${font};${SW_WEB_PACK}/index.tsv;${CMAKE_SOURCE_DIR}/web/fsync.js;${CMAKE_SOURCE_DIR}/engine/storage/StorageSync.js;${CMAKE_SOURCE_DIR}/src/download/FileDownloadWeb.js")
# A script's frames yield to the browser from inside the script driver's
# loops (Asyncify); only the frame loop's calls into the platform are
# indirect on that way, so indirect calls are otherwise left alone and the
# rest of the program is not instrumented. docs/web.md has the figures.
file(WRITE ${CMAKE_BINARY_DIR}/web-library-funcs.json "[\"$autoResumeAudioContext\", \"$dynCall\"]\n")
set(asyncify_add "main,eng::FrameLoop::*,sw::runner::*,sw::backends::SdlWindowPlatform::waitForFrame*")
if(SW_WEB_THREADS)
  # The worker pool's four workers start with the page, not at their first
  # job (a new worker needs the browser's event loop, which a waiting main
  # thread does not return to).
  # Memory grows as without threads, for a like comparison (Emscripten
  # warns that JavaScript then reads the shared memory more slowly).
  set(web_threads -pthread -sUSE_PTHREADS=1 -sPTHREAD_POOL_SIZE=4 -sENVIRONMENT=web,worker -Wno-pthreads-mem-growth)
else()
  set(web_threads -sENVIRONMENT=web)
endif()
target_link_options(sablewick_web PRIVATE
  ${SW_WEB_OPT}
  ${web_threads}
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=67108864
  -sFORCE_FILESYSTEM=1
  -lidbfs.js
  "SHELL:--js-library ${CMAKE_SOURCE_DIR}/web/fsync.js"
  # SDL's audio resumes the audio context through these; the names begin
  # with a dollar, which no shell line keeps: read from a file.
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_BINARY_DIR}/web-library-funcs.json
  "SHELL:-s EXPORTED_RUNTIME_METHODS=[FS,addRunDependency,removeRunDependency]"
  -sASYNCIFY=1
  -sASYNCIFY_IGNORE_INDIRECT=1
  -sASYNCIFY_STACK_SIZE=65536
  "SHELL:-s ASYNCIFY_ADD=[${asyncify_add}]"
  "SHELL:--preload-file ${SW_WEB_PACK}/app@/assets/app"
  "SHELL:--preload-file ${font}@/assets/fonts/sablewick-cjk.ttf")

# The page and the archives beside the program.
add_custom_target(web_site ALL
  COMMAND ${CMAKE_COMMAND} -E make_directory ${site}/zipgames
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_SOURCE_DIR}/web/index.html ${CMAKE_SOURCE_DIR}/web/page.js ${site}
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${SW_WEB_PACK}/server/zipgames ${site}/zipgames
  VERBATIM)
add_dependencies(web_site sablewick_web)
