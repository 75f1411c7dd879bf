# Compiles the game data sources with level 3 on a map of 8 x 8 cells, a
# level the generator cannot build: cmake -DSOURCE=data -DFOLDER=out
# -DCOMPILER=kavrel_compile -P make_unbuildable_data.cmake
file(REMOVE_RECURSE ${FOLDER})
file(COPY ${SOURCE}/ DESTINATION ${FOLDER}/sources)
file(READ ${FOLDER}/sources/levels/level_03.toml level)
string(REGEX REPLACE "\nlevel_map_size = [0-9]+" "\nlevel_map_size = 8" level "${level}")
file(WRITE ${FOLDER}/sources/levels/level_03.toml "${level}")
execute_process(COMMAND ${COMPILER} ${FOLDER}/sources ${FOLDER}/program/Data RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "the data compiler failed on the unbuildable level")
endif()
file(REMOVE_RECURSE ${FOLDER}/sources)
