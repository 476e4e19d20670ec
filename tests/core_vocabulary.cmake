# Run as a test (cmake -DROOT=<source dir> -P tests/core_vocabulary.cmake):
# the core (unicode, format, console, editor, form and their public headers)
# speaks one model. Its sources name no code page and count no place in
# 16 bits: the legacy program's character set, colours, scan lines and
# int16_t places are legacy/'s, which translates at its door.
#
# The core's tests speak that model too: the tests and test helpers of those
# folders and of the terminal backend (terminal/), and the helpers that
# every suite shares (testing/), include no legacy header, name none of the
# legacy model's types and calls (KeyStrings, code page 437, LegacyConsole,
# PC colours), and their test targets link no fi_legacy. A case whose point
# is the legacy model is a test of legacy/; helpers only its tests and the
# demo's use are named for it (legacy/test_*.h, or testing/ files with
# "legacy" in their names, which this leaves alone).
set(found "")

set(folders unicode format console editor form include/fmtinput/unicode
  include/fmtinput/format include/fmtinput/console include/fmtinput/editor
  include/fmtinput/form)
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

set(legacy_words "KeyString|[Cc]ode page 437|[Cc][Pp]437|CodePage437|LegacyConsole|PcColor")
set(legacy_include "#[ \t]*include[ \t]*[<\"](fmtinput/)?legacy/")
foreach(folder IN ITEMS unicode format console editor form terminal testing)
  file(GLOB sources "${ROOT}/${folder}/*.h" "${ROOT}/${folder}/*.cpp")
  foreach(source IN LISTS sources)
    get_filename_component(name ${source} NAME)
    if(folder STREQUAL "testing")
      if(name MATCHES "legacy")
        continue()
      endif()
    elseif(NOT name MATCHES "_test\\.cpp$" AND NOT name MATCHES "^test_")
      continue()
    endif()
    file(STRINGS ${source} lines REGEX "${legacy_include}|${legacy_words}")
    foreach(line IN LISTS lines)
      string(STRIP "${line}" line)
      string(APPEND found "  ${folder}/${name}: ${line}\n")
    endforeach()
  endforeach()
  if(EXISTS "${ROOT}/${folder}/CMakeLists.txt")
    file(STRINGS "${ROOT}/${folder}/CMakeLists.txt" lines REGEX "fi_legacy|fmtinput::legacy")
    foreach(line IN LISTS lines)
      string(STRIP "${line}" line)
      string(APPEND found "  ${folder}/CMakeLists.txt: ${line}\n")
    endforeach()
  endif()
endforeach()

if(found)
  message(FATAL_ERROR "the core or its tests speak the legacy model:\n${found}")
endif()
