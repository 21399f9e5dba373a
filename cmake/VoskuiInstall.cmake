# cmake --install: libraries, public headers, message files, the resource
# compiler, the reference of the formats in docs/ and a package
# configuration, so that an application can find_package(voskui), link
# voskui::voskui and compile its resource scripts with
# voskui_add_resources(). The `library` target (the `library` build
# preset) builds all of it and nothing else, so that a tree built only in
# part (by the demo) installs whole after it.
include(CMakePackageConfigHelpers)

set(voskui_installed_targets voskui voskcc nexa nexa-rc)
add_dependencies(library ${voskui_installed_targets})
install(TARGETS ${voskui_installed_targets} EXPORT voskuiTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/voskui ${CMAKE_INSTALL_INCLUDEDIR})

install(FILES ${voskui_headers} ${PROJECT_SOURCE_DIR}/include/voskui.hpp
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/voskui)
file(GLOB voskcc_headers ${PROJECT_SOURCE_DIR}/support/*.hpp)
install(FILES ${voskcc_headers} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/voskui)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/platform/include/nexa DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})

install(EXPORT voskuiTargets NAMESPACE voskui:: DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/voskui)
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/voskuiConfig.cmake.in
  ${CMAKE_BINARY_DIR}/voskuiConfig.cmake
  INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/voskui)
write_basic_package_version_file(${CMAKE_BINARY_DIR}/voskuiConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/voskuiConfig.cmake ${CMAKE_BINARY_DIR}/voskuiConfigVersion.cmake
  ${PROJECT_SOURCE_DIR}/cmake/VoskuiResources.cmake
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/voskui)

# The reference of the formats a program's author writes (share/doc/voskui).
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/ DESTINATION ${CMAKE_INSTALL_DOCDIR})
