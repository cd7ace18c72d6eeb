// Entry of the setup program: validates the setup command file and writes the setup file.
#include "jsv/EmbeddedSchemas.h"
#include "setup/TorrexSetup.h"

int main(int argc, char** argv) {
  TorrexSetup setup;
  setup.setSchema(setupSchema);
  setup.parseCmdLine(argc, argv);
  return setup.go();
}
