# The web build, with emscripten (emcmake cmake): the page in one folder, and
# the headless tool for Node.js, whose runs must equal the native tool's.

set(TIDEMARL_WEB_MEMORY 134217728)  # the static pond and a back buffer of 4096 x 4096

# The page: index.html, tidemarl.js, tidemarl.wasm and the icon in page/.
set(WEB_PAGE_DIR ${CMAKE_BINARY_DIR}/page)
file(GLOB WEB_HOST_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/platform/web_host*.cpp)
# The criteria's names, as the tool's --criterion takes them, for a link.
add_executable(tidemarl_page ${WEB_HOST_SOURCES} ${CMAKE_SOURCE_DIR}/platform/web_umask.cpp
               ${CMAKE_SOURCE_DIR}/tools/sim_options.cpp)
target_link_libraries(tidemarl_page PRIVATE tidemarl_sim)
set_target_properties(tidemarl_page PROPERTIES OUTPUT_NAME tidemarl RUNTIME_OUTPUT_DIRECTORY ${WEB_PAGE_DIR})
target_link_options(tidemarl_page PRIVATE
  -sENVIRONMENT=web -sINITIAL_MEMORY=${TIDEMARL_WEB_MEMORY} -lidbfs.js -sFORCE_FILESYSTEM=1
  -sEXPORTED_FUNCTIONS=_main,_web_storage_loaded,_web_page_hidden,_web_pond_time,_web_pond_lock_known,_web_pointer,_web_zoom_notches,_web_zoom_factor,_web_time_command,_web_speed_label,_web_pond_paused,_web_pond_file,_web_pond_file_bytes,_web_pool_file_limit,_web_open_pond,_web_start_seeded_pond,_web_lineage_of_slot,_web_lineage_next_id
  -sEXPORTED_RUNTIME_METHODS=ccall -Wl,--wrap=flock)
# The page's own JavaScript, in front of the program.
set(WEB_PAGE_SCRIPTS ${CMAKE_SOURCE_DIR}/platform/web_host_storage.js ${CMAKE_SOURCE_DIR}/platform/web_host_input.js
    ${CMAKE_SOURCE_DIR}/platform/web_host_lock.js ${CMAKE_SOURCE_DIR}/web/controls.js)
foreach(script ${WEB_PAGE_SCRIPTS})
  target_link_options(tidemarl_page PRIVATE "SHELL:--pre-js ${script}")
endforeach()
set_property(TARGET tidemarl_page APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/web/index.html ${WEB_PAGE_SCRIPTS})
add_custom_command(TARGET tidemarl_page POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/web/index.html ${WEB_PAGE_DIR}/index.html
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/packaging/tidemarl.svg ${WEB_PAGE_DIR}/tidemarl.svg)

# The headless tool on Node.js, with the real file system, in one file (Node.js 20
# would otherwise try to fetch the .wasm as a URL).
list(FILTER CLI_SOURCES EXCLUDE REGEX "/tools/png_output\\.cpp$")
add_executable(tidemarl-sim ${CLI_SOURCES} ${CMAKE_SOURCE_DIR}/platform/web_png_output.cpp
               ${CMAKE_SOURCE_DIR}/platform/web_umask.cpp ${CMAKE_SOURCE_DIR}/platform/web_node_tty.cpp)
target_link_libraries(tidemarl-sim PRIVATE tidemarl_sim)
target_link_options(tidemarl-sim PRIVATE
  -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1 -sSINGLE_FILE=1 -sINITIAL_MEMORY=${TIDEMARL_WEB_MEMORY}
  -Wl,--wrap=isatty)

# `tidemarl-sim` beside it runs the Node.js build like the native tool, so the
# golden-run script checks it unchanged.
file(WRITE ${CMAKE_BINARY_DIR}/tidemarl-sim.in "#!/bin/sh\nexec node \"$(dirname \"$0\")/tidemarl-sim.js\" \"$@\"\n")
file(COPY ${CMAKE_BINARY_DIR}/tidemarl-sim.in DESTINATION ${CMAKE_BINARY_DIR}/shim
     FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
file(RENAME ${CMAKE_BINARY_DIR}/shim/tidemarl-sim.in ${CMAKE_BINARY_DIR}/tidemarl-sim)
