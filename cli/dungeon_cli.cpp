// dungeon-cli: generates dungeon maps from the command line.
#include <malloc.h>

#include "Cli_Catalogue.h"
#include "Cli_Dungeon.h"
#include "Cli_Generate.h"
#include "Cli_Options.h"
#include "Interrupts.h"

int main(int argc, char** argv) {
#if defined(__GLIBC__)
  // A run allocates and frees buffers of megabytes (the data file's decoded
  // contents and tables, the pictures); kept in the heap instead of being
  // mapped and unmapped one by one, later buffers reuse pages already in
  // place rather than faulting in fresh ones.
  mallopt(M_MMAP_THRESHOLD, 4 << 20);
  mallopt(M_TRIM_THRESHOLD, 16 << 20);
#endif
  // A stopped run removes the temporaries of the files it was writing.
  install_interrupt_handlers();
  CommandLine command_line;
  int exit_code = 0;
  if (!parse_command_line(argc, argv, command_line, exit_code)) return exit_code;
  switch (command_line.command) {
    case Command::catalogue: return run_catalogue(command_line.catalogue);
    case Command::dungeon: return run_dungeon(command_line.dungeon);
    default: return run_generate(command_line.generate);
  }
}
