# add_tdc_test(<name> SOURCES <files...> LIBS <targets...>)
# Every test runs offscreen, in a fixed locale, with a HOME and XDG folders of its
# own under the build folder so that no test touches the user's real settings.
function(add_tdc_test name)
  cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 180)
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE tdc_options Qt6::Test ${T_LIBS})
  set(home ${CMAKE_BINARY_DIR}/test-home/${name})
  add_test(NAME ${name} COMMAND ${CMAKE_COMMAND} -E env
    --unset=DISPLAY --unset=WAYLAND_DISPLAY --unset=DBUS_SESSION_BUS_ADDRESS
    HOME=${home} XDG_DATA_HOME=${home}/.local/share XDG_CONFIG_HOME=${home}/.config
    XDG_CACHE_HOME=${home}/.cache XDG_RUNTIME_DIR=${home}/run
    QT_QPA_PLATFORM=offscreen LANG=en_US.UTF-8 LC_ALL=en_US.UTF-8 TZ=UTC
    ${CMAKE_COMMAND} -DHOME=${home} -DEXE=$<TARGET_FILE:${name}> -P ${CMAKE_SOURCE_DIR}/cmake/RunInFreshHome.cmake)
  set_tests_properties(${name} PROPERTIES TIMEOUT ${T_TIMEOUT})
endfunction()
