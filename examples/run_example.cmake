# Runs one example program as a test: it must end with 0 and write each of
# its pictures anew.
#
#   cmake -D PROGRAM=path -D FOLDER=path [-D PICTURES=a.png;b.png]
#         [-D NEXA_ROOT=path] [-D NEXA_LIBPATH=path] -P run_example.cmake
#
# The folder is emptied first; the program gets it as its argument.
cmake_minimum_required(VERSION 3.25)

foreach(variable IN ITEMS NEXA_ROOT NEXA_LIBPATH)
  if(DEFINED ${variable})
    set(ENV{${variable}} "${${variable}}")
  endif()
endforeach()

file(REMOVE_RECURSE "${FOLDER}")
file(MAKE_DIRECTORY "${FOLDER}")
execute_process(COMMAND "${PROGRAM}" "${FOLDER}" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} ended with ${result}")
endif()
foreach(picture IN LISTS PICTURES)
  if(NOT EXISTS "${FOLDER}/${picture}")
    message(FATAL_ERROR "${PROGRAM} did not write ${picture}")
  endif()
  file(READ "${FOLDER}/${picture}" signature LIMIT 8 HEX)
  if(NOT signature STREQUAL "89504e470d0a1a0a")
    message(FATAL_ERROR "${FOLDER}/${picture} is no PNG file")
  endif()
endforeach()
