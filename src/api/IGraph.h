#pragma once
#include <string>

namespace api {

// Writes the diagnostic graph files of the setup program.
class IGraph {
 public:
  virtual ~IGraph() = default;
  virtual void invoke() = 0;
};

// A Graphviz writer: fills "graph.dot" and lets `dot` draw it.
class IDot {
 public:
  virtual ~IDot() = default;
  virtual void plot(const std::string& name, const bool& removeDotFile) = 0;
  virtual void createGraph() = 0;
  // plot draws under a temporary name; keep moves the drawing to "<name>.pdf".
  virtual void keep() = 0;
};

// A writer of one JSON description file.
class IJson {
 public:
  virtual ~IJson() = default;
  virtual void create(const std::string& name) = 0;
  virtual void createJson() = 0;
  // create writes under a temporary name; keep moves the file to "<name>.json".
  virtual void keep() = 0;
};

}  // namespace api
