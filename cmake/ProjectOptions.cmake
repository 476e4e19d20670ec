# One place for the language standard, warnings and sanitizers of every target.
function(fi_set_options target)
  target_compile_features(${target} PUBLIC cxx_std_20)
  set_target_properties(${target} PROPERTIES CXX_EXTENSIONS OFF)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion
    -Wnon-virtual-dtor -Wold-style-cast -Woverloaded-virtual
    -Wnull-dereference -Wimplicit-fallthrough -Wcast-align)
  if(FI_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  if(FI_SANITIZE)
    target_compile_options(${target} PRIVATE
      -fsanitize=${FI_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all)
    target_link_options(${target} PRIVATE -fsanitize=${FI_SANITIZE})
    # GCC links UBSan as a runtime of its own beside ASan's, and that shared
    # copy ignores log_path; linked in statically it honours it, so that the
    # test run can collect every report from every process in files.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND FI_SANITIZE MATCHES "undefined")
      target_link_options(${target} PRIVATE -static-libubsan)
    endif()
  endif()
endfunction()

# A GoogleTest executable from the given sources, registered with ctest.
function(fi_add_test name)
  add_executable(${name} ${ARGN})
  fi_set_options(${name})
  target_link_libraries(${name} PRIVATE GTest::gtest_main GTest::gmock)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
endfunction()
