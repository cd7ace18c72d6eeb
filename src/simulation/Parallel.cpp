// Thread set-up of the simulation programs. This unit is compiled with the kernel members
// of each build, because the builds differ exactly here: the loop back end says whether
// the loops are shared among host threads.
#include <algorithm>
#include <iostream>
#include <string>

#include "frame/ThreadWaiting.h"
#include "op2/op2.h"
#include "simulation/Kessil.h"

namespace simulation {

namespace {

// Why the program runs with the library's waiting instead of its own ("" when it does not).
std::string& waitingFailure() {
  static std::string failure;
  return failure;
}

}  // namespace

void startThreads(char** argv) {
  if (op2::Backend::hostThreads) waitingFailure() = frame::startWithWaitingDefault(argv);
}

void Kessil::setParallel(const int& threads) {
  using Backend = op2::Backend;
  if (Backend::hostThreads) {
    m_nthreads = std::max(1, std::min(threads, Backend::maxThreads()));
    std::cout << " -> running on " << m_nthreads << " threads" << std::endl;
    std::cout << " -> waiting threads: " << frame::describeWaiting(frame::processVariable, waitingFailure())
              << std::endl;
    Backend::useThreads(m_nthreads);
  } else if (threads > 1) {
    std::cout << " -> no parallel run!" << std::endl;
  }
}

}  // namespace simulation
