#include "frame/TorrexMain.h"

#include <cstdlib>
#include <iostream>
#include <new>
#include <vector>

#include <nlohmann/json.hpp>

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
  } catch (FileError& e) {
    // A missing, locked or damaged file is the user's to mend: one line that says which.
    std::cerr << " -> " << e.what() << std::endl;
    endRun();
  } catch (nlohmann::json::exception& e) {
    // Command files are validated before they are read; what remains is a damaged text
    // archived in an HDF5 file.
    std::cerr << " -> a JSON text cannot be read: " << e.what() << std::endl;
    endRun();
  } catch (std::bad_alloc&) {
    std::cerr << " -> out of memory: the input asks for more than this machine holds" << std::endl;
    endRun();
  } catch (std::exception& e) {
    std::cerr << " -> unhandled exception (actually, this should never happen)" << std::endl;
    std::cerr << " -> " << e.what() << std::endl;
    endRun();
  }
}
