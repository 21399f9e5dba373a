# Shared build settings for every target of the project.

function(voskui_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
endfunction()

# voskui_install_module(target): a module that the library or the platform
# loads by name at run time, installed beside the libraries and built by the
# `library` target with everything else the installation holds.
function(voskui_install_module target)
  install(TARGETS ${target} LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
  add_dependencies(library ${target})
endfunction()

# voskui_add_test(NAME name SOURCES files... [LIBS libs...] [LABEL label]
#                 [ENV VAR=value...])
# One test executable; every GoogleTest case in it becomes a CTest test that
# runs in a process of its own, with NEXA_ROOT pointing at the build tree's
# simulated drives and any further environment given by ENV. Tests that need
# another once-per-process state (a country, a message file, trace settings)
# get an executable of their own with that state in ENV.
function(voskui_add_test)
  cmake_parse_arguments(T "" "NAME;LABEL" "SOURCES;LIBS;ENV" ${ARGN})
  if(NOT T_SOURCES)
    return()
  endif()
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
  target_include_directories(${T_NAME} PRIVATE ${PROJECT_SOURCE_DIR}/tests/common)
  voskui_warnings(${T_NAME})
  # The environment reaches the test (and its discovery) through a launcher,
  # so that each test process starts with it already set.
  set_target_properties(${T_NAME} PROPERTIES CROSSCOMPILING_EMULATOR
    "${CMAKE_COMMAND};-E;env;NEXA_ROOT=${VOSKUI_NEXA_ROOT};NEXA_LIBPATH=${CMAKE_LIBRARY_OUTPUT_DIRECTORY};LC_ALL=C;TZ=UTC;${T_ENV}")
  # The ThreadSanitizer build runs only the platform and threading tests:
  # the others stay out of its default build and its test list.
  if(VOSKUI_SANITIZE STREQUAL "thread" AND NOT T_LABEL MATCHES "^(platform|threads)$")
    set_target_properties(${T_NAME} PROPERTIES EXCLUDE_FROM_ALL TRUE)
    return()
  endif()
  gtest_discover_tests(${T_NAME}
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS "${T_LABEL}" TIMEOUT 120)
endfunction()
