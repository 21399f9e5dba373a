# libvoskui: the library applications link, built from every subsystem folder.
set(VOSKUI_SUBSYSTEM_DIRS ibase frame ibasectl container dragdrop dde)

set(voskui_sources)
set(voskui_headers)
foreach(dir IN LISTS VOSKUI_SUBSYSTEM_DIRS)
  file(GLOB dir_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${dir}/*.cpp)
  file(GLOB dir_headers CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${dir}/*.hpp)
  list(APPEND voskui_sources ${dir_sources})
  list(APPEND voskui_headers ${dir_headers})
endforeach()

add_library(voskui SHARED ${voskui_sources})
add_library(voskui::voskui ALIAS voskui)
voskui_warnings(voskui)
foreach(dir IN LISTS VOSKUI_SUBSYSTEM_DIRS)
  target_include_directories(voskui PUBLIC $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/${dir}>)
endforeach()
target_include_directories(voskui PUBLIC
  $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/include>
  $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}/voskui>)
# The public headers are C++20: a consumer's compile mode follows.
target_compile_features(voskui PUBLIC cxx_std_20)
target_link_libraries(voskui PUBLIC voskcc nexa Threads::Threads)
target_compile_definitions(voskui PRIVATE VOSKUI_VERSION_TEXT="${PROJECT_VERSION}")
# The library is never unloaded: its statics outlive every window and thread.
target_link_options(voskui PRIVATE -Wl,-z,nodelete)
# Calls between the library's own functions bind inside it, not through the
# procedure linkage table: nothing interposes them, and every message and
# string passes several. The compiler may then inline them into one another.
target_compile_options(voskui PRIVATE -fno-semantic-interposition)
target_link_options(voskui PRIVATE -Wl,-Bsymbolic-functions)
set_target_properties(voskui PROPERTIES VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR})
add_dependencies(voskui voskui_messages)
