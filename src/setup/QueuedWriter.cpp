/*
 * Queues writes as closures and runs them one at a time on a thread started in the constructor. A
 * posted call packs its arguments into a closure; run() takes closures from the front and calls
 * the target without holding the mutex, so more can be posted meanwhile. Calls that need an answer
 * or a settled file first wait() for the queue to run dry and then use the target on the caller's
 * thread. The queue and its flags are shared under m_mutex, and m_changed signals changes in both
 * directions.
 */
#include "setup/QueuedWriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <utility>

#include <hdf5.h>

namespace setup {

namespace {
const std::size_t PREPARED_PIECE = std::size_t(1) << 20;
}  // namespace

QueuedWriter::QueuedWriter(api::IH5Writer* target, const std::string& path, int threads)
    : m_target(target), m_path(path), m_threads(threads) {
  // HDF5 keeps its error printing per thread: the writing thread does as this one does.
  H5E_auto2_t print = nullptr;
  void* data = nullptr;
  H5Eget_auto2(H5E_DEFAULT, &print, &data);
  // Started last, when the members that run() uses are set up; print and data are captured by
  // value because they are locals of this constructor.
  m_thread = std::thread([this, print, data] {
    H5Eset_auto2(H5E_DEFAULT, print, data);
    run();
  });
}

QueuedWriter::~QueuedWriter() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    // With the queue cleared and m_stop set under one lock, run() finds nothing left and returns.
    // A write already begun is finished before join() comes back, so the target outlives it.
    m_writes.clear();
    m_stop = true;
  }
  m_changed.notify_all();
  m_thread.join();
}

void QueuedWriter::run() {
  std::unique_lock<std::mutex> lock(m_mutex);
  for (;;) {
    m_changed.wait(lock, [this] { return m_stop || !m_writes.empty(); });
    // An empty queue here means that m_stop is set, since the wait ends for no other reason.
    if (m_writes.empty()) return;
    std::function<void()> write = std::move(m_writes.front());
    m_writes.pop_front();
    // Set before the lock is released: the queue may already be empty while this write still runs,
    // and wait() would otherwise return too early.
    m_busy = true;
    lock.unlock();
    std::exception_ptr failure;
    try {
      write();
    } catch (...) {
      failure = std::current_exception();
    }
    lock.lock();
    m_busy = false;
    if (failure) {
      m_failure = failure;
      // The writes behind the failed one are discarded. m_failure is never reset, so later calls
      // of post() and wait() keep throwing it.
      m_writes.clear();
    }
    m_changed.notify_all();
  }
}

void QueuedWriter::post(std::function<void()> write) {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Checked under the same lock as the push, so nothing is queued behind a failure.
    if (m_failure) std::rethrow_exception(m_failure);
    m_writes.push_back(std::move(write));
  }
  m_changed.notify_all();
}

void QueuedWriter::wait() {
  std::unique_lock<std::mutex> lock(m_mutex);
  m_changed.wait(lock, [this] { return m_failure || (m_writes.empty() && !m_busy); });
  if (m_failure) std::rethrow_exception(m_failure);
}

void QueuedWriter::drop() {
  std::unique_lock<std::mutex> lock(m_mutex);
  m_writes.clear();
  // Unlike wait(), this throws no stored failure, so abandon() still reaches the target after a
  // failed write.
  m_changed.wait(lock, [this] { return !m_busy; });
}

// An array is written where the file ends, or a little further on, where the library keeps
// room for its own records; it always ends within the finished file. So zeros written over
// [end, end + bytes) before the array touch nothing written yet and make the file no larger
// than it will be. A failure here is left to the array's own write to report.
void QueuedWriter::preparePages(std::size_t bytes) const {
  constexpr std::size_t WORTH = std::size_t(1) << 20;
  if (m_threads < 2 || bytes < WORTH) return;
  const int fd = ::open(m_path.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) return;
  struct stat st {};
  if (::fstat(fd, &st) == 0) {
    const std::size_t end = static_cast<std::size_t>(st.st_size);
    const std::size_t count = static_cast<std::size_t>(m_threads);
    static const std::vector<char> zeros(PREPARED_PIECE, 0);
    std::vector<std::thread> workers;
    for (std::size_t t = 0; t < count; ++t) {
      workers.emplace_back([fd, end, bytes, count, t] {
        // Multiplying before dividing makes the ranges meet without gaps and the last one end at
        // bytes. For 10 MiB on 4 threads they start at 0, 2.5, 5 and 7.5 MiB, and each is written
        // in pieces of 1, 1 and 0.5 MiB.
        const std::size_t from = bytes * t / count;
        const std::size_t to = bytes * (t + 1) / count;
        for (std::size_t at = from; at < to; at += PREPARED_PIECE) {
          const std::size_t n = std::min(PREPARED_PIECE, to - at);
          // pwrite() takes its own offset, so the workers share fd without moving a common file
          // position. A short or failed write ends only this worker's range.
          if (::pwrite(fd, zeros.data(), n, static_cast<off_t>(end + at)) != static_cast<ssize_t>(n)) return;
        }
      });
    }
    for (std::thread& w : workers) w.join();
  }
  ::close(fd);
}

std::string QueuedWriter::getFilename() { return m_target->getFilename(); }

void QueuedWriter::attachAttributeInt(const std::string& path, const std::string& name, const int& value) {
  post([this, path, name, value] { m_target->attachAttributeInt(path, name, value); });
}

void QueuedWriter::attachAttributeDouble(const std::string& path, const std::string& name, const double& value) {
  post([this, path, name, value] { m_target->attachAttributeDouble(path, name, value); });
}

int QueuedWriter::readAttributeInt(const std::string& path, const std::string& name) {
  wait();
  return m_target->readAttributeInt(path, name);
}

double QueuedWriter::readAttributeDouble(const std::string& path, const std::string& name) {
  wait();
  return m_target->readAttributeDouble(path, name);
}

int QueuedWriter::getNumberObjs(const std::string& path) {
  wait();
  return m_target->getNumberObjs(path);
}

bool QueuedWriter::existDataset(const std::string& path) {
  wait();
  return m_target->existDataset(path);
}

void QueuedWriter::writeIntScalar(const std::string& path, const int& value) {
  post([this, path, value] { m_target->writeIntScalar(path, value); });
}

void QueuedWriter::writeDoubleScalar(const std::string& path, const double& value) {
  post([this, path, value] { m_target->writeDoubleScalar(path, value); });
}

void QueuedWriter::writeIntVecVec(const std::string& path, const std::vector<std::vector<int>>& rows) {
  // The closure holds a copy of rows, so the caller's vectors may go away at once;
  // Processor::writeKernelExecution() passes locals.
  post([this, path, rows] { m_target->writeIntVecVec(path, rows); });
}

void QueuedWriter::writeDoubleVecVec(const std::string& path, const std::vector<std::vector<double>>& rows) {
  post([this, path, rows] { m_target->writeDoubleVecVec(path, rows); });
}

void QueuedWriter::writeIntArray(const std::string& path, const int& rows, const int& columns, const int* const* data) {
  post([this, path, rows, columns, data] {
    // Widened before multiplying: 50000 by 50000 values are 2,500,000,000 elements, past the range
    // of a 32-bit int.
    preparePages(static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns) * sizeof(int));
    m_target->writeIntArray(path, rows, columns, data);
  });
}

void QueuedWriter::writeDoubleArray(const std::string& path, const int& rows, const int& columns,
                                    const double* const* data) {
  post([this, path, rows, columns, data] {
    preparePages(static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns) * sizeof(double));
    m_target->writeDoubleArray(path, rows, columns, data);
  });
}

void QueuedWriter::writeStringVec(const std::string& path, const int& count, const std::vector<std::string>& strings) {
  post([this, path, count, strings] { m_target->writeStringVec(path, count, strings); });
}

void QueuedWriter::writeOutputArray(const std::string& path, int rows, int columns, const std::string& type,
                                    const void* values, double time) {
  // Not posted: the call is made on this thread once the queue is dry, so no closure keeps the
  // values pointer.
  wait();
  m_target->writeOutputArray(path, rows, columns, type, values, time);
}

void QueuedWriter::reserveSpace(long long bytes) {
  wait();
  m_target->reserveSpace(bytes);
}

void QueuedWriter::close() {
  // A stored failure leaves here as an exception, before the target is closed.
  wait();
  m_target->close();
}

void QueuedWriter::abandon() {
  drop();
  m_target->abandon();
}

}  // namespace setup
