#include <fstream>
#include <iostream>

#include "frame/BaseException.h"
#include "frame/TorrexMain.h"

// The validation step of the run sequence. The schema validator plugs in here.
void TorrexMain::validateJSONfile(const std::string& path, const char* schema) {
  (void)schema;
  std::ifstream in(path);
  if (!in) {
    std::cerr << " -> configuration file not found: " << path << std::endl;
    throw BaseException();
  }
}
