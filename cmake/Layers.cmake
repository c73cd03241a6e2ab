# The layers of the scenario model library, each an object library of its own.
#
# All layers live under the repository root, so an include root there would
# expose every layer to every other. Instead each layer gets an include root
# in the build tree that holds one link, named after the layer, to the
# layer's folder: build/layers/model/model -> <source>/model. A layer's
# sources see its own root and, through target_link_libraries, the roots of
# the layers below it; an include of a layer above names a folder that is not
# there, and fails to build.
#
#   kor_add_layer(<layer> DEPENDS <targets below>...)
#
# makes the object library kor_<layer>; the layer's own CMakeLists.txt adds
# its sources with target_sources(kor_<layer> PRIVATE ...).
function(kor_add_layer layer)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "DEPENDS")
  set(root ${PROJECT_BINARY_DIR}/layers/${layer})
  file(MAKE_DIRECTORY ${root})
  file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${layer} ${root}/${layer} SYMBOLIC)
  add_library(kor_${layer} OBJECT)
  target_include_directories(kor_${layer} PUBLIC ${root})
  target_link_libraries(kor_${layer} PUBLIC ${arg_DEPENDS})
  target_compile_options(kor_${layer} PRIVATE ${KOR_NO_GNU_UNIQUE})
endfunction()
