// Test-only program on the frame: builds the model of its --file text, as every program
// does at start-up, so that the model's errors can be seen with their exit status.
#include <iostream>
#include <memory>
#include <sstream>

#include "api/IModel.h"
#include "frame/TorrexMain.h"
#include "model/Factory.h"

class ModelDriver : public TorrexMain {
 public:
  ModelDriver() : TorrexMain("model-test") { m_schema = "{}"; }
  ~ModelDriver() override { delete m_outputs; }

  void addArguments() override {
    m_outputs = new TCLAP::ValueArg<std::string>("u", "outputs", "comma-separated outputs", false, "", "string");
    add(m_outputs);
  }
  bool checkForValidation() override { return false; }
  void executionContent() override {
    const std::unique_ptr<api::IModel> model(model::Factory::createModel(getJsonFile()));
    std::cout << " -> kernels:";
    for (auto k : model->getKernels()) std::cout << " " << k;
    std::cout << std::endl;
    std::vector<std::string> names;
    std::istringstream list(m_outputs->getValue());
    for (std::string name; std::getline(list, name, ',');) names.push_back(name);
    model->addOutputs(names);
  }

 private:
  TCLAP::ValueArg<std::string>* m_outputs = nullptr;
};

int main(int argc, char** argv) {
  ModelDriver driver;
  driver.parseCmdLine(argc, argv);
  return driver.go();
}
