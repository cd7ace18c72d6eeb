#include "setup/QueuedWriter.h"

#include <utility>

#include <hdf5.h>

namespace setup {

QueuedWriter::QueuedWriter(api::IH5Writer* target) : m_target(target) {
  // HDF5 keeps its error printing per thread: the writing thread does as this one does.
  H5E_auto2_t print = nullptr;
  void* data = nullptr;
  H5Eget_auto2(H5E_DEFAULT, &print, &data);
  m_thread = std::thread([this, print, data] {
    H5Eset_auto2(H5E_DEFAULT, print, data);
    run();
  });
}

QueuedWriter::~QueuedWriter() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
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
    if (m_writes.empty()) return;
    std::function<void()> write = std::move(m_writes.front());
    m_writes.pop_front();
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
      m_writes.clear();
    }
    m_changed.notify_all();
  }
}

void QueuedWriter::post(std::function<void()> write) {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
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
  m_changed.wait(lock, [this] { return !m_busy; });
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
  post([this, path, rows] { m_target->writeIntVecVec(path, rows); });
}

void QueuedWriter::writeDoubleVecVec(const std::string& path, const std::vector<std::vector<double>>& rows) {
  post([this, path, rows] { m_target->writeDoubleVecVec(path, rows); });
}

void QueuedWriter::writeIntArray(const std::string& path, const int& rows, const int& columns, const int* const* data) {
  post([this, path, rows, columns, data] { m_target->writeIntArray(path, rows, columns, data); });
}

void QueuedWriter::writeDoubleArray(const std::string& path, const int& rows, const int& columns,
                                    const double* const* data) {
  post([this, path, rows, columns, data] { m_target->writeDoubleArray(path, rows, columns, data); });
}

void QueuedWriter::writeStringVec(const std::string& path, const int& count, const std::vector<std::string>& strings) {
  post([this, path, count, strings] { m_target->writeStringVec(path, count, strings); });
}

void QueuedWriter::writeOutputArray(const std::string& path, int rows, int columns, const std::string& type,
                                    const void* values, double time) {
  wait();
  m_target->writeOutputArray(path, rows, columns, type, values, time);
}

void QueuedWriter::reserveSpace(long long bytes) {
  wait();
  m_target->reserveSpace(bytes);
}

void QueuedWriter::close() {
  wait();
  m_target->close();
}

void QueuedWriter::abandon() {
  drop();
  m_target->abandon();
}

}  // namespace setup
