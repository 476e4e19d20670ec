# Included by the top-level CMakeLists.txt once every target is made.
#
# The layering check: a file that includes one header, compiled with the
# include path of one target (its own folders and what its dependencies
# give it), the way that target's sources are. A target reaches its own
# private headers and the public ones; another layer's private header, or a
# program's, is not found. Each case is a test: <target> <header> <found?>.
set(fi_layering_cases
  fi_terminal console/renderer.h yes       # its own, in a folder it shares
  fi_console console/renderer.h no         # the same folder, another layer's
  fi_console fmtinput/console/console.h yes
  fi_editor editor/field_text.h yes
  fi_editor console/key_decoder.h no
  fi_form fmtinput/editor/field.h yes
  fi_form editor/field_text.h no
  fi_legacy editor/field_text.h no
  fi_legacy fmtinput/editor/field_session.h yes
  fi_legacy console/renderer.h no
  fi_demo demo/demo_driver.h yes
  fi_demo editor/field_text.h no
  fi_field_probe console/terminal_session.h no
  fi_vterm_harness demo/demo_driver.h no
  fi_cli cli/run.h yes
  fi_cli editor/field_text.h no
  editor_test console/renderer.h yes)      # the tests see the whole tree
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
