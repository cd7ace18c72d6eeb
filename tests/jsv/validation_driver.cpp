// Test-only program on the frame that carries the three command-file schemas and
// validates its --file against the one named by --schema ("none": no validation).
#include <iostream>
#include <string>

#include "frame/TorrexMain.h"
#include "jsv/EmbeddedSchemas.h"

class ValidationDriver : public TorrexMain {
 public:
  ValidationDriver() : TorrexMain("validation") {}
  ~ValidationDriver() override { delete m_which; }

  void addArguments() override {
    m_which = new TCLAP::ValueArg<std::string>("s", "schema", "schema to validate against", false, "setup", "string");
    add(m_which);
  }
  bool checkForValidation() override {
    const std::string which = m_which->getValue();
    if (which == "setup") m_schema = setupSchema;
    if (which == "simulation") m_schema = simulationSchema;
    if (which == "results") m_schema = resultsSchema;
    return which != "none";
  }
  void executionContent() override { std::cout << " -> work starts on " << getJsonFile() << std::endl; }

 private:
  TCLAP::ValueArg<std::string>* m_which = nullptr;
};

int main(int argc, char** argv) {
  ValidationDriver driver;
  driver.parseCmdLine(argc, argv);
  return driver.go();
}
