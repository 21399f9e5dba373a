# Run by CTest with -P (tests/package/CMakeLists.txt gives the variables).
#
# 1. Installs the build to a prefix in a fresh temporary folder, adds a
#    system profile with a default to the installed drives, and makes the
#    prefix read-only.
# 2. Builds the examples as a project of their own against that prefix and
#    runs them (their own CTest tests).
# 3. Builds and runs a program that writes the user and system profiles:
#    without NEXA_ROOT its files land in the user's XDG data home, and the
#    installed message file and profile defaults are still read; with
#    NEXA_ROOT set only that folder is used.
# 4. Checks that nothing under the prefix changed.
# Every program runs without NEXA_ROOT, NEXA_LIBPATH or LD_LIBRARY_PATH, so
# that nothing of the build tree can be found.
cmake_minimum_required(VERSION 3.25)

execute_process(COMMAND mktemp -d /tmp/voskui-package-XXXXXX
  OUTPUT_VARIABLE work OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
set(prefix ${work}/prefix)
set(installed_root ${prefix}/share/nexa/root)

# Ends the test with a message; the temporary folder goes first.
function(fail message)
  execute_process(COMMAND chmod -R u+w ${work})
  file(REMOVE_RECURSE ${work})
  message(FATAL_ERROR "${message}")
endfunction()

# run(<what> [ENV var=value...] COMMAND command...): runs the command with a
# clean environment plus ENV; its output lands in `output`. Fails the test
# when the command fails.
function(run what)
  cmake_parse_arguments(R "" "" "ENV;COMMAND" ${ARGN})
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env --unset=NEXA_ROOT --unset=NEXA_LIBPATH --unset=LD_LIBRARY_PATH
            --unset=XDG_DATA_HOME HOME=${work}/home ${R_ENV} ${R_COMMAND}
    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT result EQUAL 0)
    fail("${what} failed (${result}):\n${out}")
  endif()
  set(output "${out}" PARENT_SCOPE)
endfunction()

# expect(<output> <regex> <why>)
function(expect text regex why)
  if(NOT text MATCHES "${regex}")
    fail("${why}: no match for \"${regex}\" in:\n${text}")
  endif()
endfunction()

# The files of a folder with their hashes, one a line.
function(snapshot folder variable)
  file(GLOB_RECURSE files LIST_DIRECTORIES false ${folder}/*)
  list(SORT files)
  set(lines)
  foreach(each IN LISTS files)
    file(SHA256 ${each} hash)
    list(APPEND lines "${each} ${hash}")
  endforeach()
  set(${variable} "${lines}" PARENT_SCOPE)
endfunction()

# configure_and_build(<source> <binary>): a project against the prefix only.
function(configure_and_build source binary)
  run("Configuring ${source}" COMMAND ${CMAKE_COMMAND} -S ${source} -B ${binary} -G ${GENERATOR}
    -DCMAKE_BUILD_TYPE=${BUILD_TYPE} -DCMAKE_CXX_COMPILER=${CXX_COMPILER}
    -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF
    -DCMAKE_FIND_USE_SYSTEM_PACKAGE_REGISTRY=OFF)
  file(STRINGS ${binary}/CMakeCache.txt found REGEX "^voskui_DIR:")
  if(NOT found STREQUAL "voskui_DIR:PATH=${prefix}/lib/cmake/voskui")
    fail("${source} found another package: ${found}")
  endif()
  run("Building ${source}" COMMAND ${CMAKE_COMMAND} --build ${binary} --parallel 2)
endfunction()

# ---- 1. Install ----
run("Installing" COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})
if(NOT EXISTS ${prefix}/bin/nexa-rc OR NOT EXISTS ${prefix}/lib/cmake/voskui/VoskuiResources.cmake)
  fail("The resource compiler is not installed")
endif()
foreach(doc IN ITEMS README resource-scripts help-libraries message-files)
  if(NOT EXISTS ${prefix}/share/doc/voskui/${doc}.md)
    fail("The reference ${doc}.md is not installed")
  endif()
endforeach()
file(WRITE ${installed_root}/C/NEXA/SYSTEM.INI
  "NEXA PROFILE 1\napp \"Defaults\"\nkey \"Colour\" \"blue\"\nend\n")
snapshot(${prefix} before)
run("Making the prefix read-only" COMMAND chmod -R a-w ${prefix})

# ---- 2. The examples ----
configure_and_build(${EXAMPLES_DIR} ${work}/examples)
run("Running the examples" COMMAND ${CTEST} --test-dir ${work}/examples --output-on-failure)

# ---- 3. The user area ----
configure_and_build(${USERAREA_DIR} ${work}/userarea)
set(program ${work}/userarea/userarea)

# The XDG data home, and $HOME/.local/share when XDG_DATA_HOME is unset.
foreach(data_home IN ITEMS ${work}/data ${work}/home/.local/share)
  if(data_home STREQUAL "${work}/data")
    set(environment XDG_DATA_HOME=${data_home})
  else()
    set(environment)
  endif()
  set(user_root ${data_home}/nexa/root)
  run("The user area in ${data_home}" ENV ${environment} COMMAND ${program})
  expect("${output}" "user greeting=hello\n" "The user profile is read back")
  expect("${output}" "system default=blue\n" "The installed system profile is read")
  expect("${output}" "system written=yes\n" "The system profile is written")
  expect("${output}" "system message=found\n" "The installed message file is found")
  expect("${output}" "user profile=${user_root}/C/NEXA/USER.INI\n" "The user profile is in the user area")
  file(READ ${user_root}/C/NEXA/SYSTEM.INI system_profile)
  expect("${system_profile}" "\"Colour\" \"blue\".*\"Written\"" "The user's system profile keeps the defaults")
endforeach()

# NEXA_ROOT alone: nothing from the installation's drives, nothing in the
# user area.
file(REMOVE_RECURSE ${work}/home ${work}/data)
run("NEXA_ROOT" ENV NEXA_ROOT=${work}/root XDG_DATA_HOME=${work}/data COMMAND ${program})
expect("${output}" "system default=none\n" "NEXA_ROOT hides the installation's profile")
expect("${output}" "system message=missing\n" "NEXA_ROOT hides the installation's message file")
expect("${output}" "user profile=${work}/root/C/NEXA/USER.INI\n" "The user profile is under NEXA_ROOT")
if(NOT EXISTS ${work}/root/C/NEXA/SYSTEM.INI OR EXISTS ${work}/data OR EXISTS ${work}/home)
  fail("With NEXA_ROOT set, files went elsewhere")
endif()

# ---- 4. The prefix is as installed ----
snapshot(${prefix} after)
if(NOT before STREQUAL after)
  fail("The installation prefix changed")
endif()

execute_process(COMMAND chmod -R u+w ${work})
file(REMOVE_RECURSE ${work})
message(STATUS "The installed package built and ran the examples")
