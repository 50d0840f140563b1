// The hosts' entry on POSIX systems: the command line is UTF-8 already.
#include "tools/CliUtil.h"

int main(int argc, char** argv) {
  return cli::RunGuarded(argc > 0 ? argv[0] : "", [&] { return cli::HostMain(argc, argv); });
}
