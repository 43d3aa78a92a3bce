# add_tdc_test(<name> SOURCES <files...> LIBS <targets...> [DBUS_SESSION])
# Every test runs offscreen, in a fixed locale, with a HOME and XDG folders of its
# own under the build folder so that no test touches the user's real settings.
# DBUS_SESSION runs it on a private session bus of its own (dbus-run-session) on which
# no service can be started on demand: only what the test itself puts on the bus is there.
function(add_tdc_test name)
  cmake_parse_arguments(T "DBUS_SESSION" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 180)
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE tdc_options Qt6::Test ${T_LIBS})
  set(home ${CMAKE_BINARY_DIR}/test-home/${name})
  set(bus)
  if(T_DBUS_SESSION)
    find_program(TDC_DBUS_RUN_SESSION dbus-run-session REQUIRED)
    set(bus ${TDC_DBUS_RUN_SESSION} --config-file=${CMAKE_BINARY_DIR}/generated/test-session-bus.conf --)
  endif()
  add_test(NAME ${name} COMMAND ${CMAKE_COMMAND} -E env
    --unset=DISPLAY --unset=WAYLAND_DISPLAY --unset=DBUS_SESSION_BUS_ADDRESS
    HOME=${home} XDG_DATA_HOME=${home}/.local/share XDG_CONFIG_HOME=${home}/.config
    XDG_CACHE_HOME=${home}/.cache XDG_RUNTIME_DIR=${home}/run
    QT_QPA_PLATFORM=offscreen LANG=en_US.UTF-8 LC_ALL=en_US.UTF-8 TZ=UTC
    ${bus}
    ${CMAKE_COMMAND} -DHOME=${home} -DEXE=$<TARGET_FILE:${name}> -P ${CMAKE_SOURCE_DIR}/cmake/RunInFreshHome.cmake)
  set_tests_properties(${name} PROPERTIES TIMEOUT ${T_TIMEOUT})
endfunction()

# The private bus of DBUS_SESSION tests: the session bus's policy without its service
# folders, so that no notification daemon or other service installed on the machine
# answers in the test's place.
file(WRITE ${CMAKE_BINARY_DIR}/generated/test-session-bus.conf [=[
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <keep_umask/>
  <listen>unix:tmpdir=/tmp</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
]=])
