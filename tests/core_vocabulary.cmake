# Run as a test (cmake -DROOT=<source dir> -P tests/core_vocabulary.cmake):
# the core (unicode, format, console, editor, form and their public headers)
# speaks one model. Its sources name no code page and count no place in
# 16 bits: the legacy program's character set, colours, scan lines and
# int16_t places are legacy/'s, which translates at its door. Tests and the
# test helpers beside them may speak of both.
set(folders unicode format console editor form include/fmtinput/unicode
  include/fmtinput/format include/fmtinput/console include/fmtinput/editor
  include/fmtinput/form)
set(found "")
foreach(folder IN LISTS folders)
  file(GLOB sources "${ROOT}/${folder}/*.h" "${ROOT}/${folder}/*.cpp")
  foreach(source IN LISTS sources)
    get_filename_component(name ${source} NAME)
    if(name MATCHES "_test\\.cpp$" OR name MATCHES "^test_")
      continue()
    endif()
    file(STRINGS ${source} lines REGEX "int16_t|[Cc]ode page 437|[Cc][Pp]437|CodePage437")
    foreach(line IN LISTS lines)
      string(STRIP "${line}" line)
      string(APPEND found "  ${folder}/${name}: ${line}\n")
    endforeach()
  endforeach()
endforeach()
if(found)
  message(FATAL_ERROR "the core names code page 437 or int16_t:\n${found}")
endif()
