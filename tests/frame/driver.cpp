// Test-only program on the frame: exercises options, checks and error exits from outside.
#include <iostream>
#include <stdexcept>
#include <string>

#include "frame/Check.h"
#include "frame/TorrexMain.h"

extern const char driverSchema[];

// Set from the raw command line: the driver then defines a flag of the frame a second time.
static bool defineTwice = false;

class TorrexDriver : public TorrexMain {
 public:
  TorrexDriver() : TorrexMain("driver") { m_schema = driverSchema; }
  ~TorrexDriver() override {
    delete m_mode;
    delete m_twice;
  }

  void addArguments() override {
    m_mode = new TCLAP::ValueArg<std::string>("m", "mode", "what to do", false, "ok", "string");
    add(m_mode);
    if (defineTwice) {
      m_twice = new TCLAP::ValueArg<int>("l", "level", "the log option again", false, 0, "int");
      add(m_twice);
    }
  }
  bool checkForValidation() override { return m_mode->getValue() == "validate"; }
  void executionContent() override {
    const std::string mode = m_mode->getValue();
    std::cout << " -> file " << getJsonFile() << ", log " << getLogLevel() << ", threads " << getNthreads()
              << std::endl;
    if (mode == "check") TORREX_CHECK(1 + 1 == 3, "one plus one is ", 2, "!");
    if (mode == "emptycheck") TORREX_CHECK(getLogLevel() > 100);
    if (mode == "unexpected") throw std::runtime_error("something broke");
  }

 private:
  TCLAP::ValueArg<std::string>* m_mode = nullptr;
  TCLAP::ValueArg<int>* m_twice = nullptr;
};

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) defineTwice = defineTwice || std::string(argv[i]) == "--define-twice";
  TorrexDriver driver;
  driver.parseCmdLine(argc, argv);
  return driver.go();
}
