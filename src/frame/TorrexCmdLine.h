#pragma once
#include <string>

#include <tclap/CmdLine.h>

// Command-line parser of every program: the four common options, banner and footer.
class TorrexCmdLine : public TCLAP::CmdLine {
 public:
  explicit TorrexCmdLine(const std::string& message);
  ~TorrexCmdLine() override;

  std::string getJsonFile();
  int getLogLevel();
  int getNthreads();
  std::string getArchive();

  void printHeader();
  void printFooter();

 private:
  TCLAP::ValueArg<std::string>* m_file;
  TCLAP::ValueArg<int>* m_log;
  TCLAP::ValueArg<int>* m_nthreads;
  TCLAP::ValueArg<std::string>* m_archive;
};
