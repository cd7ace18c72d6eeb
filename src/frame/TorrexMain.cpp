#include "frame/TorrexMain.h"

#include <cstdlib>
#include <iostream>
#include <vector>

#include "frame/BaseException.h"

namespace {

[[noreturn]] void endRun() {
  std::cerr << " -> " << BaseException().what() << std::endl;
  std::exit(1);
}

[[noreturn]] void argumentError(const TCLAP::ArgException& e) {
  std::cerr << " -> error: " << e.error() << " for arg " << e.argId() << std::endl;
  endRun();
}

}  // namespace

TorrexMain::TorrexMain(const char* word)
    : TorrexCmdLine(std::string("This is the '") + word + "' binary of the TORREX framework.") {}

void TorrexMain::parseCmdLine(int argc, char** argv) {
  try {
    addArguments();
    std::vector<std::string> args(argv, argv + argc);
    parse(args);
  } catch (TCLAP::ArgException& e) {
    argumentError(e);
  }
}

int TorrexMain::go() {
  try {
    if (checkForValidation()) validateJSONfile(getJsonFile(), m_schema);
    executionContent();
    return 0;
  } catch (TCLAP::ArgException& e) {
    argumentError(e);
  } catch (BaseException&) {
    endRun();
  } catch (std::exception& e) {
    std::cerr << " -> unhandled exception (actually, this should never happen)" << std::endl;
    std::cerr << " -> " << e.what() << std::endl;
    endRun();
  }
}
