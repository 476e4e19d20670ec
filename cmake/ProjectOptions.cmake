# One place for the language standard, warnings and sanitizers of every target.
function(fi_set_options target)
  target_compile_features(${target} PUBLIC cxx_std_20)
  set_target_properties(${target} PROPERTIES CXX_EXTENSIONS OFF)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion
    -Wnon-virtual-dtor -Wold-style-cast -Woverloaded-virtual
    -Wnull-dereference -Wimplicit-fallthrough -Wcast-align)
  # Every function a section of its own: the programs' link drops what
  # nothing calls and lays the key path's functions together
  # (fi_program_options, cmake/key_path.ld).
  if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    target_compile_options(${target} PRIVATE -ffunction-sections)
  endif()
  if(FI_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  # GCC 12's optimiser reports overlaps in the standard library's own
  # string concatenation ("{" + name, " " + text) that cannot happen (GCC
  # bugs 105329 and 105651); -Wrestrict then stops every optimised build
  # under -Werror. It stays on for the other compilers.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
     AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
  if(FI_PGO STREQUAL "generate")
    # Atomic counters: a program's signal handlers and threads count too.
    target_compile_options(${target} PRIVATE -fprofile-generate=${FI_PGO_DIR} -fprofile-update=atomic)
    target_link_options(${target} PRIVATE -fprofile-generate=${FI_PGO_DIR})
  elseif(FI_PGO STREQUAL "use")
    # What the training did not run is optimised as without a profile, not
    # as code never run; code changed since the training is warned of and
    # built without its profile (bench/run.sh trains afresh every time).
    # The inlining a profile drives (which changes with the training's
    # timings) makes GCC 12 report null dereferences, uninitialised reads
    # and overflows inside libstdc++'s and CLI11's headers that cannot
    # happen; the plain build keeps them errors under FI_WERROR, this one
    # shows them as warnings.
    target_compile_options(${target} PRIVATE
      -fprofile-use=${FI_PGO_DIR} -fprofile-partial-training -Wno-missing-profile
      -Wno-error=coverage-mismatch -Wno-error=null-dereference -Wno-error=maybe-uninitialized
      -Wno-error=array-bounds -Wno-error=stringop-overflow -Wno-error=stringop-overread)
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

# fi_check_private_headers(<name> <private>): stops the configure when a
# layer's private header is not in its own folder.
function(fi_check_private_headers name private)
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  foreach(header IN LISTS private)
    if(NOT header MATCHES "^${folder}/[^/]+$")
      message(FATAL_ERROR "${name}: private header ${header} is not in ${folder}/")
    endif()
  endforeach()
endfunction()

# fi_add_library(<name> EXPORT_NAME <layer> SOURCES <src>... HEADERS <header>...
#                [PRIVATE_HEADERS <header>...]
#                [DEPENDS <target>...])
#
# One layer of the library: built from SOURCES, linking DEPENDS publicly,
# reachable as fmtinput::<layer> both here and after find_package, installed
# with the package. HEADERS are its public headers, named as they are
# included ("fmtinput/console/console.h"): the layer's HEADERS file set,
# with include/ as its base, which its users see and which is installed.
# PRIVATE_HEADERS are the headers beside its sources, private to the layer:
# they must lie in its own folder, and its sources include them by their
# bare names ("renderer.h"), which the compiler finds beside the including
# file. No folder of the repository is on a layer's include path (only
# include/ and the build tree's include/), so a layer that includes another
# layer's private header does not build (the layering check,
# tests/layering.cmake, shows it); and since every folder is one layer, a
# bare name finds only the layer's own. In a shared build only what the
# public headers declare is exported.
function(fi_add_library name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "EXPORT_NAME" "SOURCES;HEADERS;PRIVATE_HEADERS;DEPENDS")
  add_library(${name} ${arg_SOURCES})
  add_library(fmtinput::${arg_EXPORT_NAME} ALIAS ${name})
  set_target_properties(${name} PROPERTIES
    EXPORT_NAME ${arg_EXPORT_NAME}
    OUTPUT_NAME fmtinput_${arg_EXPORT_NAME}
    VERSION ${PROJECT_VERSION}
    SOVERSION ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON
    # Installed shared, a layer finds the layers below it beside itself,
    # wherever the prefix is: a program's own run path does not reach the
    # libraries its libraries need.
    INSTALL_RPATH "$ORIGIN")
  list(TRANSFORM arg_HEADERS PREPEND ${PROJECT_SOURCE_DIR}/include/)
  target_sources(${name} PUBLIC
    FILE_SET HEADERS BASE_DIRS ${PROJECT_SOURCE_DIR}/include FILES ${arg_HEADERS})
  fi_check_private_headers(${name} "${arg_PRIVATE_HEADERS}")
  if(arg_DEPENDS)
    target_link_libraries(${name} PUBLIC ${arg_DEPENDS})
  endif()
  fi_set_options(${name})
  set_property(GLOBAL APPEND PROPERTY FI_LIBRARIES ${name})
endfunction()

# A GoogleTest executable from the given sources, registered with ctest. Tests
# may reach private headers (the repository root is on their include path).
function(fi_add_test name)
  add_executable(${name} ${ARGN})
  fi_set_options(${name})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE GTest::gtest_main GTest::gmock)
  # GoogleTest's printers of the library's values, a test hook kept out of
  # the public headers.
  target_compile_options(${name} PRIVATE -include ${PROJECT_SOURCE_DIR}/testing/gtest_printers.h)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
endfunction()

# fi_program_options(<target>): the options of a program of ours (the
# command, the demo) beyond fi_set_options. With FI_STATIC_RUNTIME (on by
# default) GCC's C++ runtime is linked in statically: resolving libstdc++'s
# symbols in the dynamic loader was most of a start (formatted-input
# --version took 2.5 M instructions and 0.88 ms linked dynamically, 0.74 M
# and 0.55 ms statically). The libraries themselves are left as they are,
# and a sanitizer build keeps the shared runtime its sanitizers expect.
# The linker drops the sections nothing reaches: most of what the static
# runtime brings is never called here, and without it a start maps, pages in
# and relocates it all the same (the command's code and data shrank from 2.0
# to 1.4 MB, its relocations from 3,844 to 2,567, and a --version took some
# 50 us less over 1,000 starts).
function(fi_program_options target)
  fi_set_options(${target})
  if(FI_STATIC_RUNTIME AND NOT FI_SANITIZE AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_link_options(${target} PRIVATE -static-libstdc++ -static-libgcc)
  endif()
  target_link_options(${target} PRIVATE -Wl,--gc-sections)
  # The functions a typed key runs, laid together (cmake/key_path.ld says
  # why and how the list was made): a key touched 27 pages of the binary's
  # code, 11 so. GNU ld's augmenting script; not under the sanitizers, whose
  # runtimes bring their own layout.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND NOT FI_SANITIZE AND CMAKE_SYSTEM_NAME STREQUAL "Linux")
    set(order ${PROJECT_SOURCE_DIR}/cmake/key_path.ld)
    target_link_options(${target} PRIVATE -Wl,-T,${order})
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${order})
  endif()
endfunction()

# fi_check_legacy_edge(<legacy target>)
#
# The legacy adapter sits above the core and nothing of the core may lean on
# it: configuring fails when a source of another library layer, or a public
# header outside include/fmtinput/legacy/, includes a header of
# fmtinput/legacy/ or uses the adapter's KeyString names (KeyStringOf,
# KeyOf, ExtendedKey, scan::, key::). Tests may use the adapter; they are
# not looked at.
function(fi_check_legacy_edge legacy_target)
  get_property(libraries GLOBAL PROPERTY FI_LIBRARIES)
  set(files "")
  foreach(library IN LISTS libraries)
    if(library STREQUAL legacy_target)
      continue()
    endif()
    get_target_property(sources ${library} SOURCES)
    get_target_property(source_dir ${library} SOURCE_DIR)
    foreach(source IN LISTS sources)
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${source_dir})
      list(APPEND files ${source})
    endforeach()
  endforeach()
  file(GLOB_RECURSE headers ${PROJECT_SOURCE_DIR}/include/fmtinput/*.h)
  list(FILTER headers EXCLUDE REGEX "/include/fmtinput/legacy/")
  # The private headers of the core layers, beside their sources.
  foreach(dir IN ITEMS unicode format console terminal editor form)
    file(GLOB private ${PROJECT_SOURCE_DIR}/${dir}/*.h)
    list(FILTER private EXCLUDE REGEX "_test\\.h$|/test_[^/]*\\.h$")
    list(APPEND headers ${private})
  endforeach()
  foreach(file IN LISTS files headers)
    if(NOT EXISTS ${file})
      continue()
    endif()
    file(STRINGS ${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]fmtinput/legacy/")
    if(includes)
      message(FATAL_ERROR "${file} is part of the core and includes the legacy adapter: "
        "${includes}")
    endif()
    # Nor does it speak the adapter's KeyString on its own: no call of the
    # translations and no PC code by name, which a declaration copied into
    # the core would let compile without the include.
    file(STRINGS ${file} key_strings REGEX
      "(^|[^A-Za-z_])(KeyStringOf|KeyOf|ExtendedKey)\\(|(^|[^A-Za-z_])(scan|key)::k[A-Z]")
    if(key_strings)
      message(FATAL_ERROR "${file} is part of the core and uses the legacy KeyString: "
        "${key_strings}")
    endif()
  endforeach()
endfunction()

# fi_gzip(<target> <input> <output>): a target, built by default, that writes
# <input> compressed to <output> as Debian's policy has man pages and
# changelogs compressed: gzip -9n, best compression and no name or time
# stamp in the header, so that the same file always gives the same bytes.
# gzip is one of Debian's essential packages; without it configuring fails.
function(fi_gzip target input output)
  find_program(FI_GZIP gzip REQUIRED)
  add_custom_command(OUTPUT ${output}
    COMMAND ${FI_GZIP} -9n -c ${input} > ${output}
    DEPENDS ${input}
    COMMENT "Compressing ${input}"
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${output})
endfunction()
