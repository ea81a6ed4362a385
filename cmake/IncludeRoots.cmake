# One include root per layer: a folder in the build tree that holds a link
# to that layer's folder and nothing else. A target sees the root of its own
# layer and, through what it links, the roots of the layers below, so
# "engine/base/Ref.h" reads the same everywhere while an engine source finds
# no "runner/..." or game header: the repository root is nobody's include
# directory. docs/design.md says why links and not copies.
function(sw_include_root target scope folder)
  set(root ${CMAKE_BINARY_DIR}/include/${folder})
  file(MAKE_DIRECTORY ${root})
  file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
  target_include_directories(${target} ${scope} ${root})
endfunction()
