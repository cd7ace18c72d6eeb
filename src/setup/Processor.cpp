/*
 * Looks up the function registered for a content's id, runs it, and passes the result on according
 * to the level and the validity flag. At the writing level a kernel plan is copied into
 * kernelExecution, while other contents marked for writing go to the writer.
 * writeKernelExecution() then stores the collected plans, so it has to follow the last go().
 */
#include "setup/Processor.h"

#include <cfloat>

#include "frame/Check.h"
#include "model/Kernel.h"

namespace setup {

Processor::Processor(api::ICommandFileReader* const& commandReader, const std::vector<model::KernelID>& kernels)
    : reader(commandReader), level(ProcessingLevel::VALIDATION), valid(true), processMap(processFunctionMap) {
  // go() fills these three values through at(), so a plan content may hold at most three; a
  // shorter one leaves the remaining defaults.
  for (model::KernelID k : kernels) kernelExecution[k] = {0.0, 0.0, DBL_MAX};
}

Processor::~Processor() = default;

void Processor::setProcessingLevel(const ProcessingLevel& newLevel) { level = newLevel; }

ProcessingLevel Processor::getProcessingLevel() { return level; }

void Processor::resetValidator() { valid = true; }

bool Processor::isValid() { return valid; }

void Processor::go(api::IContent* const& content, api::IH5Writer* const& writer) {
  const bool writing = level == ProcessingLevel::WRITING;
  // Validation carries on after a fault, so one run can report several; writing runs no further
  // function once the flag is down.
  if (!(level == ProcessingLevel::VALIDATION || (writing && valid))) return;
  auto f = processMap.find(content->getID());
  TORREX_CHECK(f != processMap.end(), "process function of content <", content->getName(), "> not implemented");
  const bool write = valid && writing;
  f->second(content, reader, valid, write);
  // The flag is read again because the function just called may have cleared it.
  if (!valid || !writing) return;
  if (content->isKernelPlan()) {
    const auto k = static_cast<model::KernelID>(content->checkKernelID());
    std::vector<double>& plan = kernelExecution.at(k);
    for (unsigned int n = 0; n < content->getSize(); ++n) plan.at(n) = content->getDoubleOfArray(0, n);
    return;
  }
  if (content->toBeWritten()) {
    TORREX_CHECK(isValid(), "non-valid json file <", reader->getFileName(), ">");
    content->write(writer, content->getName());
  }
}

void Processor::writeKernelExecution(api::IH5Writer* const& writer) {
  if (!valid || level != ProcessingLevel::WRITING) return;
  // A model without kernels has no plan table to write.
  if (kernelExecution.empty()) return;
  std::vector<std::vector<int>> ids;
  std::vector<std::vector<double>> plans;
  for (auto& entry : kernelExecution) {
    // Both tables follow the map's order, so row n of the ids names the kernel of row n of the
    // plans.
    ids.push_back({static_cast<int>(entry.first)});
    plans.push_back(entry.second);
  }
  writer->writeIntVecVec(model::Kernel::kernelPath, ids);
  writer->writeDoubleVecVec(model::Kernel::kernelTimingPath, plans);
}

}  // namespace setup
