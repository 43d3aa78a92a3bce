# Installs the build into an empty prefix and checks what lands there: exactly the
# expected files, icons of the size their folder names, a launcher entry whose program and
# icon are installed, and metainfo screenshots that exist in the repository at their size.
#   cmake -DBUILD_DIR=<build> -DPREFIX=<empty folder> -DAPP_ID=<id>
#         -DSCREENSHOTS=<data/desktop/screenshots> -DSCREENSHOT_URL=<url> -P CheckInstallTree.cmake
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
function(check_png_size png width height)
  file(READ ${png} header OFFSET 16 LIMIT 8 HEX)
  string(SUBSTRING "${header}" 0 8 w)
  string(SUBSTRING "${header}" 8 8 h)
  math(EXPR w "0x${w}")
  math(EXPR h "0x${h}")
  if(NOT w EQUAL width OR NOT h EQUAL height)
    message(FATAL_ERROR "${png} is ${w} x ${h}, expected ${width} x ${height}")
  endif()
endfunction()
foreach(size ${sizes})
  check_png_size(${PREFIX}/share/icons/hicolor/${size}x${size}/apps/${APP_ID}.png ${size} ${size})
endforeach()

file(READ ${PREFIX}/share/metainfo/${APP_ID}.metainfo.xml metainfo)
string(REGEX MATCHALL "<image [^>]*>[^<]*</image>" images "${metainfo}")
if(NOT images)
  message(FATAL_ERROR "the metainfo names no screenshot")
endif()
foreach(image ${images})
  if(NOT image MATCHES "width=\"([0-9]+)\" height=\"([0-9]+)\">${SCREENSHOT_URL}/([^<]+)</image>")
    message(FATAL_ERROR "screenshot outside ${SCREENSHOT_URL} or without its size: ${image}")
  endif()
  if(NOT EXISTS ${SCREENSHOTS}/${CMAKE_MATCH_3})
    message(FATAL_ERROR "screenshot ${CMAKE_MATCH_3} is not in ${SCREENSHOTS}")
  endif()
  check_png_size(${SCREENSHOTS}/${CMAKE_MATCH_3} ${CMAKE_MATCH_1} ${CMAKE_MATCH_2})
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
