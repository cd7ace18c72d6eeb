#pragma once
#include <string>

#include "frame/TorrexMain.h"

// Main object of the setup program: its three options and the choice between the setup
// process and the graph output.
class TorrexSetup : public TorrexMain {
 public:
  TorrexSetup();
  ~TorrexSetup() override;

  // The embedded schema text; static storage, neither copied nor owned.
  void setSchema(const char* schema) { m_schema = schema; }

  void addArguments() override;
  bool checkForValidation() override;
  void executionContent() override;

 private:
  TCLAP::ValueArg<int>* m_process = nullptr;
  TCLAP::SwitchArg* m_graph = nullptr;
  TCLAP::ValueArg<std::string>* m_output = nullptr;
};
