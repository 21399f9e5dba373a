# voskui_add_resources(target script.rc...)
# Compiles the resource scripts with nexa-rc into one C++ source that becomes
# part of `target` (an executable, a module or a shared library), where the
# platform finds the resources through the table symbol. An executable
# exports that symbol so that module handle 0 reaches its resources. Call it
# once per target, with every script the target carries.
#
# The project's own build and the installed package (find_package(voskui))
# both provide it, with the targets voskui::nexa-rc and voskui::nexa.
function(voskui_add_resources target)
  set(script_paths)
  foreach(script IN LISTS ARGN)
    get_filename_component(script_path ${script} ABSOLUTE)
    list(APPEND script_paths ${script_path})
  endforeach()
  set(output ${CMAKE_CURRENT_BINARY_DIR}/${target}_rc.cpp)
  add_custom_command(
    OUTPUT ${output}
    COMMAND voskui::nexa-rc ${output} ${output}.d ${script_paths}
    DEPENDS voskui::nexa-rc ${script_paths}
    DEPFILE ${output}.d
    COMMENT "Compiling the resources of ${target}"
    VERBATIM)
  target_sources(${target} PRIVATE ${output})
  target_include_directories(${target} PRIVATE
    $<TARGET_PROPERTY:voskui::nexa,INTERFACE_INCLUDE_DIRECTORIES>)
  get_target_property(target_type ${target} TYPE)
  if(target_type STREQUAL "EXECUTABLE")
    target_link_options(${target} PRIVATE -Wl,--export-dynamic-symbol=nexa_resource_table)
  endif()
endfunction()
