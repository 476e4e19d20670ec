# Read by cpack after CPackConfig.cmake (CPACK_PROJECT_CONFIG_FILE). Each
# Debian package's description starts with its own summary line (see
# Package.cmake): CPack puts CPACK_PACKAGE_DESCRIPTION_SUMMARY above every
# component's description unless it is CPack's default, which it is made here.
set(CPACK_DEFAULT_PACKAGE_DESCRIPTION_SUMMARY "${CPACK_PACKAGE_DESCRIPTION_SUMMARY}")
