# Installs the build into an empty prefix and checks what lands there: exactly the
# expected files, icons of the size their folder names, and a launcher entry whose
# program and icon are installed.
#   cmake -DBUILD_DIR=<build> -DPREFIX=<empty folder> -DAPP_ID=<id> -P CheckInstallTree.cmake
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${rc}")
endif()

set(sizes 16 32 48 64 128 256)
set(expected
  bin/tallymere-dashboard
  share/applications/${APP_ID}.desktop
  share/metainfo/${APP_ID}.metainfo.xml
  share/icons/hicolor/scalable/apps/${APP_ID}.svg)
foreach(size ${sizes})
  list(APPEND expected share/icons/hicolor/${size}x${size}/apps/${APP_ID}.png)
endforeach()
list(SORT expected)
file(GLOB_RECURSE installed LIST_DIRECTORIES false RELATIVE ${PREFIX} ${PREFIX}/*)
list(SORT installed)
if(NOT installed STREQUAL expected)
  string(REPLACE ";" "\n  " got "${installed}")
  string(REPLACE ";" "\n  " want "${expected}")
  message(FATAL_ERROR "installed files:\n  ${got}\nexpected:\n  ${want}")
endif()

# The PNG header's IHDR chunk holds width and height as big-endian 32-bit numbers.
foreach(size ${sizes})
  set(png ${PREFIX}/share/icons/hicolor/${size}x${size}/apps/${APP_ID}.png)
  file(READ ${png} header OFFSET 16 LIMIT 8 HEX)
  math(EXPR want "${size}" OUTPUT_FORMAT HEXADECIMAL)
  string(SUBSTRING "${want}" 2 -1 want)
  string(LENGTH "${want}" len)
  math(EXPR pad "8 - ${len}")
  string(REPEAT "0" ${pad} zeros)
  set(want "${zeros}${want}")
  if(NOT header STREQUAL "${want}${want}")
    message(FATAL_ERROR "${png}: IHDR ${header}, expected ${size} x ${size}")
  endif()
endforeach()

file(STRINGS ${PREFIX}/share/applications/${APP_ID}.desktop entry)
foreach(line ${entry})
  if(line MATCHES "^Exec=([^ ]+)")
    if(NOT EXISTS ${PREFIX}/bin/${CMAKE_MATCH_1})
      message(FATAL_ERROR "launcher runs ${CMAKE_MATCH_1}, which is not installed in bin/")
    endif()
  elseif(line MATCHES "^Icon=(.*)$" AND NOT CMAKE_MATCH_1 STREQUAL APP_ID)
    message(FATAL_ERROR "launcher icon ${CMAKE_MATCH_1} is not the installed ${APP_ID}")
  endif()
endforeach()
