# Runs the freedesktop.org and AppStream validators on the installed launcher entry and
# metainfo; the test is skipped when a validator is not installed.
#   cmake -DPREFIX=<install prefix> -DAPP_ID=<id> -P ValidateDesktopFiles.cmake
find_program(DESKTOP_FILE_VALIDATE desktop-file-validate)
find_program(APPSTREAMCLI appstreamcli)
if(NOT DESKTOP_FILE_VALIDATE OR NOT APPSTREAMCLI)
  message("SKIPPED: desktop-file-validate or appstreamcli missing (scripts/deps.sh installs them)")
  return()
endif()
execute_process(COMMAND ${DESKTOP_FILE_VALIDATE} ${PREFIX}/share/applications/${APP_ID}.desktop
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0 OR NOT out STREQUAL "")
  message(FATAL_ERROR "desktop-file-validate (${rc}):\n${out}")
endif()
# --strict fails on warnings and infos too; only pedantic hints (such as the capitals of
# the reverse-domain id) pass.
execute_process(COMMAND ${APPSTREAMCLI} validate --strict --no-net --explain
                        ${PREFIX}/share/metainfo/${APP_ID}.metainfo.xml
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "appstreamcli validate (${rc}):\n${out}")
endif()
