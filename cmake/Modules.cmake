# Modules are OBJECT libraries: every object file reaches the final link, so
# component registrations made by static initialisers are never dropped.
set(RAILSHOT_WARNINGS -Wall -Wextra -Wpedantic -Werror -Wno-missing-field-initializers)

function(railshot_add_subdirs parent)
  file(GLOB children LIST_DIRECTORIES true ${CMAKE_CURRENT_SOURCE_DIR}/${parent}/*)
  list(SORT children)
  foreach(child ${children})
    if(IS_DIRECTORY ${child} AND EXISTS ${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# engine_module(<name> [DEPS targets...])
# Sources: every .cpp in the calling folder. Public headers sit beside them and
# are included as "engine/<module>/<file>.h".
function(engine_module name)
  cmake_parse_arguments(M "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${name} OBJECT ${srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${RAILSHOT_WARNINGS})
  target_compile_definitions(${name} PUBLIC
    RAILSHOT_SOURCE_ASSETS="${PROJECT_SOURCE_DIR}/assets")
  target_link_libraries(${name} PUBLIC ${M_DEPS})
  set_property(GLOBAL APPEND PROPERTY RAILSHOT_ENGINE_MODULES ${name})
endfunction()

# The game itself: every .cpp below src/<subsystem>/ goes into one library,
# since the subsystems reach each other through singletons.
function(game_subsystem)
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  set_property(GLOBAL APPEND PROPERTY RAILSHOT_GAME_SOURCES ${srcs})
endfunction()

function(railshot_finish_game)
  get_property(srcs GLOBAL PROPERTY RAILSHOT_GAME_SOURCES)
  get_property(mods GLOBAL PROPERTY RAILSHOT_ENGINE_MODULES)
  add_library(game OBJECT ${srcs})
  target_include_directories(game PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(game PRIVATE ${RAILSHOT_WARNINGS})
  target_link_libraries(game PUBLIC ${mods})
endfunction()

function(railshot_link_everything target)
  get_property(mods GLOBAL PROPERTY RAILSHOT_ENGINE_MODULES)
  target_compile_options(${target} PRIVATE ${RAILSHOT_WARNINGS})
  target_link_libraries(${target} PRIVATE ${mods} game)
endfunction()
