# Installs both shared libraries, their public headers under the include paths
# the sources use ("model/...", "qd/zero/..."), and a CMake package, so that
# another project can say
#   find_package(kor_datamodel CONFIG REQUIRED)
#   target_link_libraries(app PRIVATE kor_datamodel::kor_datamodel)
include(CMakePackageConfigHelpers)

set(KOR_CONFIG_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/kor_datamodel)

install(TARGETS kor_datamodel qdzero_platform
  EXPORT kor_datamodelTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# Headers are installed one by one, each under its own directory, so that no
# directory without a header (the generator's, say) appears under the prefix.
# The stand-in's testing/ headers serve this project's tests only.
function(kor_install_headers source_dir destination)
  file(GLOB_RECURSE headers RELATIVE ${source_dir} CONFIGURE_DEPENDS ${source_dir}/*.hpp)
  list(FILTER headers EXCLUDE REGEX "(^|/)testing/")
  foreach(header IN LISTS headers)
    get_filename_component(header_dir ${header} DIRECTORY)
    install(FILES ${source_dir}/${header} DESTINATION ${destination}/${header_dir})
  endforeach()
endfunction()

foreach(layer values collections model binding)
  kor_install_headers(${PROJECT_SOURCE_DIR}/${layer} ${CMAKE_INSTALL_INCLUDEDIR}/kor_datamodel/${layer})
endforeach()
kor_install_headers(${PROJECT_SOURCE_DIR}/platform ${CMAKE_INSTALL_INCLUDEDIR}/qdzero_platform)

install(EXPORT kor_datamodelTargets
  NAMESPACE kor_datamodel::
  DESTINATION ${KOR_CONFIG_DIR})

configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/kor_datamodelConfig.cmake.in
  ${PROJECT_BINARY_DIR}/kor_datamodelConfig.cmake
  INSTALL_DESTINATION ${KOR_CONFIG_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/kor_datamodelConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES
  ${PROJECT_BINARY_DIR}/kor_datamodelConfig.cmake
  ${PROJECT_BINARY_DIR}/kor_datamodelConfigVersion.cmake
  DESTINATION ${KOR_CONFIG_DIR})
