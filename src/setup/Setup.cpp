/*
 * Turns the model's components into a graph of contents and runs the graph through the processor,
 * first to validate and then to write. runSetupProcess() drives this: generateContent() fills
 * contentMap from the model and the dependency tables, and processContent() works it off, parents
 * first, until the map is empty. Each pass therefore builds its own contents, while contentList
 * keeps the earlier ones alive until the destructor. Output goes through a queued writer to a
 * staged file, which takes the target's place at commit().
 */
#include "setup/Setup.h"

#include <algorithm>
#include <iostream>

#include <omp.h>

#include "dataio/Archive.h"
#include "dataio/Factory.h"
#include "dataio/H5FileNameDefinitions.h"
#include "frame/BaseException.h"
#include "frame/Check.h"
#include "model/Definitions.h"
#include "model/Factory.h"
#include "setup/ContentTables.h"
#include "setup/Factory.h"
#include "setup/ProcessFunctions.h"
#include "setup/QueuedWriter.h"

namespace setup {

Setup* Setup::instance = nullptr;

// The arguments count only for the call that creates the instance; later calls return it unchanged
// until the destructor clears the pointer.
Setup* Setup::getInstance(const std::string& file, const int& level) {
  if (!instance) instance = new Setup(file, level);
  return instance;
}

Setup::Setup(const std::string& file, const int& level) : logLevel(level), commandFile(file) {
  model = model::Factory::createModel(commandFile);
}

Setup::~Setup() {
  // The writer goes first: deleting it joins its thread, whose running write may still read arrays
  // held by the contents deleted below.
  delete writer;
  delete model;
  delete processor;
  delete reader;
  for (api::IContent* c : contentList) delete c;
  if (instance == this) instance = nullptr;
}

void Setup::setParallel(const int& threads) {
  try {
    // Clamped to between 1 and the OpenMP maximum: with a maximum of 8, a request for 64 gives 8
    // and a request for 0 gives 1.
    nThreads = std::max(1, std::min(threads, omp_get_max_threads()));
    std::cout << " -> running on " << nThreads << " threads" << std::endl;
    omp_set_num_threads(nThreads);
  } catch (...) {
    if (threads > 1) std::cout << " -> no parallel run!" << std::endl;
  }
}

api::IModel* Setup::getModel() { return model; }

void Setup::runSetupProcess(const ProcessingLevel& level, const std::string& outputFile) {
  reader = dataio::Factory::createCommandFileReader(commandFile);
  processor = Factory::createProcessor(reader, model->getKernels());
  TORREX_CHECK(processor != nullptr, "not ready to process...");
  if (level == ProcessingLevel::VALIDATION) {
    runValidation();
  } else if (level == ProcessingLevel::WRITING) {
    refuseInputsAsOutput(outputFile);
    // Throws on an invalid input, so writing starts only from a validated command file.
    runValidation();
    if (processor->isValid()) {
      runWriting(outputFile);
      dataio::Archive::addModel(writer, reader->getHash());
      // Closed before it takes the target's place: a close that fails (the last data not on
      // the disk) ends the run with the earlier file in place.
      writer->close();
      // Deleting joins the writing thread and frees the target before the file is moved; the null
      // keeps the destructor from deleting the writer again.
      delete writer;
      writer = nullptr;
      staged->commit();
    }
  }
}

void Setup::refuseInputsAsOutput(const std::string& outputFile) {
  std::vector<std::pair<std::string, std::string>> inputs = commandFileInputs(reader);
  inputs.insert(inputs.begin(), {"command file", commandFile});
  for (const auto& input : inputs)
    TORREX_CHECK(!dataio::H5FileNameDefinitions::sameFile(input.second, outputFile), input.first, " ", input.second,
                 " cannot be equal to output ", outputFile, " ");
}

void Setup::runValidation() {
  std::cout << " -> generating the content from the model components ..." << std::endl;
  generateContent(true);
  std::cout << " -> go through the tree!" << std::endl;
  processor->setProcessingLevel(ProcessingLevel::VALIDATION);
  processContent();
  if (processor->isValid()) {
    std::cout << " -> successfully validated the input file <" << reader->getFileName() << ">" << std::endl;
  } else {
    std::cerr << " -> the input file <" << reader->getFileName() << "> contains syntax errors." << std::endl;
    throw BaseException();
  }
}

void Setup::runWriting(const std::string& outputFile) {
  std::cout << " -> creating the hdf5 file <" << outputFile << ">..." << std::endl;
  // Written beside the target and moved over it only once complete: a setup that fails
  // leaves the previous setup file as it was.
  staged = std::make_unique<dataio::StagedFile>(outputFile);
  // omp_get_max_threads() reflects the number set in setParallel(), so the page preparation keeps
  // to it. After a success runSetupProcess() deletes the writer; when an exception ends the run,
  // that is left to the destructor.
  writer = new QueuedWriter(dataio::Factory::createH5Writer(staged->path(), "w", outputFile), staged->path(),
                            omp_get_max_threads());
  std::cout << " -> generating the content from the model components ..." << std::endl;
  // Validation has emptied the content map, so this creates new contents with full dependency
  // counters; those of the first pass have already counted down.
  generateContent(true);
  std::cout << " -> go through the tree!" << std::endl;
  processor->setProcessingLevel(ProcessingLevel::WRITING);
  const std::string failed = processContent();
  // A content that found a problem while writing leaves the file without the rest of the
  // contents: never pass such a file off as a setup file.
  if (!processor->isValid()) {
    std::cerr << " -> the setup file <" << outputFile << "> is not written: the input is faulty, as content <" << failed
              << "> told above" << std::endl;
    throw BaseException();
  }
  std::cout << " -> writing the kernel execution information..." << std::endl;
  processor->writeKernelExecution(writer);
}

std::map<ContentID, api::IContent*> Setup::getContents(bool check) {
  std::cout << " -> generating the content from the model components ..." << std::endl;
  generateContent(check);
  // Copies the map but not the contents, which stay owned by contentList and are deleted with the
  // setup.
  return contentMap;
}

void Setup::generateContent(bool check) {
  // Kernels are the one group that may lack a content silently; for the others a missing row ends
  // the run unless the component is simulation only.
  appendModelContent<model::DataID>(model->getDats(), Data2Content, model::DataProps, true);
  appendModelContent<model::MapID>(model->getMaps(), Map2Content, model::MapProps, true);
  appendModelContent<model::SetID>(model->getSets(), Set2Content, model::SetProps, true);
  appendModelContent<model::ParameterID>(model->getPars(), Parameter2Content, model::ParameterProps, true);
  appendModelContent<model::KernelID>(model->getKernels(), Kernel2Content, model::KernelProps, false);
  // Needs the finished map, since it links only contents that the steps above have created.
  appendRelaxedDependencies();
  if (check) checkConsistency();
}

template <typename ID>
void Setup::appendModelContent(const std::vector<ID>& ids, const std::map<ID, ContentID>& component2Content,
                               const std::map<ID, Property>& props, bool requireContent) {
  for (const ID& id : ids) {
    api::IBase* component = model->getComponent(id);
    if (logLevel > 1) std::cout << " -> appending model component <" << component->getH5Path() << "> ..." << std::endl;
    auto row = component2Content.find(id);
    if (row != component2Content.end()) {
      const ContentID c = row->second;
      // Brings in the content together with its missing ancestors, so that the at() below finds
      // it.
      appendContent(c);
      const Property& property = props.at(id);
      if (logLevel > 3)
        std::cout << " -> updating content <" << idNumber(c) << "> with properties from model component <"
                  << component->getH5Path() << ">" << std::endl;
      contentMap.at(c)->updateWithComponent(component, property);
    } else if (requireContent) {
      if (component->isSimulationOnly()) {
        std::cout << " -> model component <" << component->getH5Path() << "> is internal -> no content defined!"
                  << std::endl;
        continue;
      }
      TORREX_FAIL("content for model component <", component->getH5Path(), "> not defined");
    }
  }
}

void Setup::appendContent(const ContentID& id) {
  // Several contents can share a parent, and a component can map to a content already pulled in as
  // one; the first call creates it and the others stop here.
  if (contentMap.count(id)) return;
  api::IContent* content = Factory::createContent(id);
  auto row = ContentDependencies.find(id);
  if (row != ContentDependencies.end()) {
    std::map<ContentID, api::IContent*> parents;
    for (const ContentID& p : row->second) {
      // Parents are completed first, so that their pointers are in the map for the next line. This
      // id enters the map only at the end, so the dependency table must be free of cycles, or the
      // recursion would not stop.
      appendContent(p);
      api::IContent* parent = contentMap.at(p);
      parents[p] = parent;
      parent->addChild(id, content);
    }
    content->setParents(parents);
  }
  // A content that has no data type yet takes its properties from a temporary component, since it
  // may be here only as a parent, with no component of its own in the model.
  if (content->getType() == DataType::NODATA)
    addProperties(content);
  else if (logLevel > 4)
    std::cout << " -> properties are set from model component" << std::endl;
  contentList.push_back(content);
  contentMap[id] = content;
  if (logLevel > 2) std::cout << " -> successfully appended content with ID <" << idNumber(id) << ">" << std::endl;
}

void Setup::appendRelaxedDependencies() {
  for (auto& row : ContentDependenciesRelaxed) {
    auto c = contentMap.find(row.first);
    if (c == contentMap.end()) continue;
    // setParents() replaces everything, so the strict parents are taken along. With 2 of them and
    // 3 further relaxed ones, of which 1 exists, the content gets 3 parents and waits for 3.
    std::map<ContentID, api::IContent*> parents = c->second->getParents();
    for (const ContentID& p : row.second) {
      auto parent = contentMap.find(p);
      // A relaxed parent that the model did not bring in is skipped; counting it would keep the
      // child waiting forever.
      if (parent == contentMap.end()) continue;
      parents[p] = parent->second;
      parent->second->addChild(row.first, c->second);
    }
    c->second->setParents(parents);
  }
}

void Setup::addProperties(api::IContent*& content) {
  // Tried in this order; the first kind that maps to the content wins.
  const char* line = nullptr;
  if (checkModelComponent<model::KernelID>(content, Kernel2Content, model::KernelProps))
    line = "copied kernel properties";
  else if (checkModelComponent<model::SetID>(content, Set2Content, model::SetProps))
    line = "copied set properties";
  else if (checkModelComponent<model::DataID>(content, Data2Content, model::DataProps))
    line = "copied data properties";
  else if (checkModelComponent<model::MapID>(content, Map2Content, model::MapProps))
    line = "copied map properties";
  else if (checkModelComponent<model::ParameterID>(content, Parameter2Content, model::ParameterProps))
    line = "copied parameter properties";
  if (!line) {
    std::cerr << " -> no model component found to add properties to content <" << idNumber(content->getID()) << ">"
              << std::endl;
    throw BaseException();
  }
  if (logLevel > 3) std::cout << " -> " << line << std::endl;
}

template <typename ID>
bool Setup::checkModelComponent(api::IContent*& content, const std::map<ID, ContentID>& component2Content,
                                const std::map<ID, Property>& props) {
  // The table is keyed by component, so the content is searched by value; if several components
  // map to it, the one with the lowest id is taken.
  for (auto& row : component2Content) {
    if (row.second != content->getID()) continue;
    if (logLevel > 4)
      std::cout << " -> found (temp) model component <" << static_cast<int>(row.first) << "> for content <"
                << idNumber(content->getID()) << ">" << std::endl;
    api::IBase* component = model->createTempComponent(row.first);
    content->updateProperties(component, props.at(row.first));
    return true;
  }
  return false;
}

void Setup::checkConsistency() {
  std::cout << " -> check consistency of generated content..." << std::endl;
  for (auto& entry : contentMap) {
    api::IContent* content = entry.second;
    bool failed = false;
    if (content->getName().empty()) {
      std::cerr << " -> content <" << idNumber(entry.first) << "> has no name" << std::endl;
      failed = true;
    }
    // The size is judged only once a type is known, and a mesh is let through without one.
    if (content->getType() == DataType::NODATA) {
      std::cerr << " -> content <" << content->getName() << "> has no data type" << std::endl;
      failed = true;
    } else if (content->getType() != DataType::MESH && content->getSize() == 0) {
      std::cerr << " -> content <" << content->getName() << "> has no size defined" << std::endl;
      failed = true;
    }
    if (!failed) continue;
    std::cerr << " -> This can happen if the dependencies of the contents do not match the dependency structure of "
                 "the linked model components!"
              << std::endl;
    std::cerr << " -> Let's have a closer look..." << std::endl;
    content->print(true, true);
    if (content->getModelComponent())
      std::cerr << " -> linked model component: <" << content->getModelComponent()->getH5Path() << ">" << std::endl;
    else
      std::cerr << " -> no model component linked to this content!" << std::endl;
    std::cerr << " -> That's all we know!" << std::endl;
    // The first inconsistent content ends the run; those after it in the map are not examined.
    throw BaseException();
  }
}

std::string Setup::processContent() {
  processor->resetValidator();
  std::string failed;
  processInPasses(contentMap, [&](const ContentID& id, api::IContent* content) {
    if (logLevel > 0)
      std::cout << " -> processing content <" << idNumber(id) << "> with name '" << content->getName() << "' ..."
                << std::endl;
    // Taken before go() so that a change from valid to invalid can be pinned on this content;
    // later faults do not replace the name while the flag stays down.
    const bool wasValid = processor->isValid();
    // In the validation pass the writer is still null; go() returns before using it.
    processor->go(content, writer);
    if (logLevel > 0) std::cout << " -> successfully processed!" << std::endl;
    if (wasValid && !processor->isValid()) failed = content->getName();
    // Once a content has found a fault the writing pass runs no more functions: parents they
    // never asked for are no news, and warnings about them would bury the fault.
    content->setProcessed(processor->isValid() ? processor->getProcessingLevel() : ProcessingLevel::VALIDATION);
  });
  return failed;
}

void processInPasses(std::map<ContentID, api::IContent*>& contents,
                     const std::function<void(const ContentID&, api::IContent*)>& process) {
  // A content released by a lower id runs in the same pass, one released by a higher id in the
  // next. If 1 needs 3 and 2 needs 1, the first pass runs 3 and the second runs 1 and then 2.
  while (!contents.empty()) {
    std::vector<ContentID> done;
    for (auto& entry : contents) {
      if (!entry.second->readyToProcess()) continue;
      process(entry.first, entry.second);
      done.push_back(entry.first);
    }
    // A pass without progress can only come from a dependency cycle: name what waits.
    if (done.empty()) {
      std::string waiting;
      for (auto& entry : contents) waiting += " <" + std::to_string(idNumber(entry.first)) + ">";
      TORREX_FAIL("dependency cycle in the content graph; contents still waiting:", waiting);
    }
    // Erased only after the loop over the map, because erasing inside it would invalidate the
    // iterator in use.
    for (ContentID id : done) contents.erase(id);
  }
}

}  // namespace setup
