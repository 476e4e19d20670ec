# Install rules: the libraries with their public headers, a CMake package
# (fmtinputConfig.cmake with its version file and the exported fmtinput::
# targets) and a pkg-config file.
include(CMakePackageConfigHelpers)

get_property(fi_libraries GLOBAL PROPERTY FI_LIBRARIES)
install(TARGETS ${fi_libraries} fi_all
  EXPORT fmtinputTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  # Each layer's public headers (version.h among the unicode layer's), laid
  # out under include/ as under their base folders.
  FILE_SET HEADERS DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}
  # The exported targets' include path said outright as well: the imported
  # file sets give it only to a CMake of 3.23 or later, and a user's project
  # reads INTERFACE_INCLUDE_DIRECTORIES to find the headers.
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})

set(fi_cmake_dir ${CMAKE_INSTALL_LIBDIR}/cmake/fmtinput)
install(EXPORT fmtinputTargets NAMESPACE fmtinput:: DESTINATION ${fi_cmake_dir})
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/fmtinputConfig.cmake.in
  ${PROJECT_BINARY_DIR}/fmtinputConfig.cmake INSTALL_DESTINATION ${fi_cmake_dir})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/fmtinputConfigVersion.cmake
  COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/fmtinputConfig.cmake
  ${PROJECT_BINARY_DIR}/fmtinputConfigVersion.cmake DESTINATION ${fi_cmake_dir})

# pkg-config: the libraries from the top layer down, so that a static link
# resolves in one pass.
set(fi_pc_libs "")
foreach(layer IN ITEMS legacy form editor terminal console format unicode)
  if(TARGET fi_${layer})
    string(APPEND fi_pc_libs " -lfmtinput_${layer}")
  endif()
endforeach()
# utf8proc: a static library's users link it too, a shared one's do not.
if(BUILD_SHARED_LIBS)
  set(fi_pc_requires "Requires.private")
else()
  set(fi_pc_requires "Requires")
endif()
# Cflags name only the include folder, no -std: the headers need C++20 or
# later (the Description says so), and a -std=c++20 there would come after a
# user's own -std=c++23 and take the program back to C++20.
# The prefix is found from where the .pc file lies, so that a package
# installed with --prefix, or moved, still points at itself.
file(RELATIVE_PATH fi_pc_up /fi/${CMAKE_INSTALL_LIBDIR}/pkgconfig /fi)
configure_file(${PROJECT_SOURCE_DIR}/cmake/fmtinput.pc.in ${PROJECT_BINARY_DIR}/fmtinput.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/fmtinput.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
