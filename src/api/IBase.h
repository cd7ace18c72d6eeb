#pragma once
#include <string>

namespace api {

// What every model component answers, whatever its kind.
class IBase {
 public:
  virtual ~IBase() = default;
  virtual std::string getName() = 0;
  virtual const char* getNameC() = 0;
  virtual std::string getH5Path() = 0;
  virtual int getSize() = 0;
  virtual bool isSimulationOnly() = 0;
  virtual bool isSetupOnly() = 0;
  virtual std::string getDescription() = 0;
  virtual void print() = 0;
};

}  // namespace api
