# Included by the top-level CMakeLists.txt once every target is made.
#
# The layering check: a file that includes one header, compiled with the
# include path of one target (the public headers and what its dependencies
# give it), the way that target's sources are. No folder of the repository
# is on a layer's or a program library's path: another layer's private
# header, or a program's, is not found, whether named with its folder or
# bare. A layer's own private headers are found beside its sources, by
# their bare names, which the build itself shows. Each case is a test:
# <target> <header> <found?>.
set(fi_layering_cases
  fi_console fmtinput/console/console.h yes
  fi_console terminal/renderer.h no        # the terminal backend's, a layer above
  fi_console renderer.h no                 # nor by its bare name from elsewhere
  fi_terminal fmtinput/console/console.h yes
  fi_terminal editor/field_text.h no
  fi_editor terminal/key_decoder.h no
  fi_form fmtinput/editor/field.h yes
  fi_form editor/field_text.h no
  fi_form field_text.h no
  fi_legacy editor/field_text.h no
  fi_legacy fmtinput/editor/field_session.h yes
  fi_legacy terminal/renderer.h no
  fi_demo editor/field_text.h no
  fi_field_probe terminal/terminal_session.h no
  fi_vterm_harness demo/demo_driver.h no
  fi_cli editor/field_text.h no
  fi_cli cli/run.h no                      # a program's own, by bare name only
  editor_test terminal/renderer.h yes)     # the tests see the whole tree
set(probes ${PROJECT_BINARY_DIR}/tests/layering)
while(fi_layering_cases)
  list(POP_FRONT fi_layering_cases target header found)
  if(NOT TARGET ${target})
    continue()  # not built here (no libvterm, no CLI11)
  endif()
  string(MAKE_C_IDENTIFIER "${target}_${header}" name)
  file(CONFIGURE OUTPUT ${probes}/${name}.cpp CONTENT "#include \"${header}\"\n" @ONLY)
  # The target's include path, as its compile lines have it, in a response file.
  file(GENERATE OUTPUT ${probes}/${name}.rsp CONTENT
    "-std=c++20\n\"-I$<JOIN:$<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>,\"\n\"-I>\"\n")
  add_test(NAME layering.${target}.${header}
    COMMAND ${CMAKE_CXX_COMPILER} @${probes}/${name}.rsp -fsyntax-only ${probes}/${name}.cpp)
  set_tests_properties(layering.${target}.${header} PROPERTIES LABELS layering)
  if(found STREQUAL "no")
    # Not found, and for that reason: the compiler names the missing header.
    string(REPLACE "." "\\." header_re "${header}")
    set_tests_properties(layering.${target}.${header} PROPERTIES
      PASS_REGULAR_EXPRESSION "${header_re}: No such file|'${header_re}' file not found")
  endif()
endwhile()
