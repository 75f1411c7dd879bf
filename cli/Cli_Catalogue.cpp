/*
 * Checks, inside a started engine, that every asked level is in the game data, then writes the
 * seed catalogue for those levels and seeds to standard output.
 */
#include "Cli_Catalogue.h"

#include <iostream>

#include "Cli_Session.h"
#include "GAME_Global.h"
#include "Generation_Commands.h"
#include "Seed_Catalogue.h"

int run_catalogue(const CatalogueOptions& options) {
  return run_with_engine(options.program_folder, [&options] {
    // The first missing level ends the run with the failure code before anything is written.
    for (const int level : options.levels)
      if (!level_in_data(level)) return fail(format_text("level %d is not in the game data", level));
    write_seed_catalogue(options.levels, options.seeds, std::cout);
    return 0;
  });
}
