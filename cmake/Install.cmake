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

foreach(layer values collections model binding)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/${layer}/
    DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/kor_datamodel/${layer}
    FILES_MATCHING PATTERN "*.hpp")
endforeach()
install(DIRECTORY ${PROJECT_SOURCE_DIR}/platform/
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/qdzero_platform
  FILES_MATCHING PATTERN "*.hpp")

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
