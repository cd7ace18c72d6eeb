/*
 * Declares the four shared options to TCLAP, hands their parsed values out through plain getters
 * and frames a program's output with banner and footer. Construction prints the banner before
 * anything is parsed. The getters give the values of the command line only after parse has run,
 * and the defaults before that.
 */
#include "frame/TorrexCmdLine.h"

#include <iostream>

#include "frame/BuildWord.h"
#include "frame/Version.h"

TorrexCmdLine::TorrexCmdLine(const std::string& message) : TCLAP::CmdLine(message, ' ', torrex::VERSION, true) {
  printHeader();
  m_file = new TCLAP::ValueArg<std::string>("f", "file", "the configuration file", true, "", "string");
  m_log = new TCLAP::ValueArg<int>("l", "log", "level of debug messages", false, 0, "int");
  m_nthreads = new TCLAP::ValueArg<int>("n", "nthreads", "number of threads", false, 1, "int");
  m_archive = new TCLAP::ValueArg<std::string>("a", "archive", "restore the archive", false, "", "string");
  add(m_file);
  add(m_log);
  add(m_nthreads);
  add(m_archive);
}

// TCLAP keeps only pointers to added arguments, so they are freed here. The footer hangs on
// destruction: an object on the stack prints it at scope exit, while std::exit skips such
// destructors and the success line with them.
TorrexCmdLine::~TorrexCmdLine() {
  delete m_file;
  delete m_log;
  delete m_nthreads;
  delete m_archive;
  printFooter();
}

std::string TorrexCmdLine::getJsonFile() { return m_file->getValue(); }
int TorrexCmdLine::getLogLevel() { return m_log->getValue(); }
int TorrexCmdLine::getNthreads() { return m_nthreads->getValue(); }
std::string TorrexCmdLine::getArchive() { return m_archive->getValue(); }

void TorrexCmdLine::printHeader() {
  std::cout << "TORREX v3.0.1" << std::endl;
  std::cout << "Velmaro " << torrexBuildWord << " binary" << std::endl;
  std::cout << torrex::VERSION << std::endl;
  std::cout << "two-dimensional river hydro- and morphodynamics on unstructured meshes" << std::endl;
  std::cout << std::endl;
}

void TorrexCmdLine::printFooter() {
  std::cout << std::endl;
  std::cout << std::string(60, '-') << std::endl;
  std::cout << " TORREX successfully processed all necessary jobs!" << std::endl;
  std::cout << std::endl;
}
