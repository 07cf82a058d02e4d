// Vantrel: configure the shell, register the program's commands, run.
#include "commands.hpp"
#include "config.hpp"
#include "store.hpp"

int main(int argc, char** argv) {
  vantrel::store::reuse_freed_memory();
  auto config = vantrel::app_config();
  config.commands = vantrel::program_commands(vantrel::real_store(), config.grants);
  config.commands_quiet = vantrel::release_command_memory;
  return vantrel::shell::run(config, argc, argv);
}
