// Vantrel: configure the shell, register the program's commands, run.
#include "commands.hpp"
#include "config.hpp"

int main(int argc, char** argv) {
  const auto config = vantrel::app_config(vantrel::program_commands(vantrel::real_store()));
  return vantrel::shell::run(config, argc, argv);
}
