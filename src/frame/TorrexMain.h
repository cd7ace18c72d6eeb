#pragma once
#include <string>

#include "frame/TorrexCmdLine.h"

// Abstract main object of a command-line program: run sequence and the three hooks.
class TorrexMain : public TorrexCmdLine {
 public:
  explicit TorrexMain(const char* word);

  void parseCmdLine(int argc, char** argv);
  int go();
  // Validates the command file against the embedded schema; ends the run on errors.
  void validateJSONfile(const std::string& path, const char* schema);

  virtual void addArguments() = 0;
  virtual bool checkForValidation() = 0;
  virtual void executionContent() = 0;

 protected:
  // Embedded schema text in static storage; never copied or freed by the frame.
  const char* m_schema = nullptr;
};
