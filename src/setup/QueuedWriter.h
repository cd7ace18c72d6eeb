#pragma once
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "api/IH5Writer.h"

namespace setup {

// An HDF5 writer that hands its writes, in order, to one thread of its own: the setup file
// is written while the next contents are computed. The arrays a write refers to must stay
// as they are until it has run (a content is locked once processed and lives as long as the
// setup). Queries, reservations and close wait for the writes before them. The first write
// that fails stops the rest and is thrown again, as it was, from the next call.
// Copying a large array into fresh pages of the system's file cache is slow on one thread:
// the pages its write will fill, those after the file's end, are made on all threads first.
class QueuedWriter : public api::IH5Writer {
 public:
  // Takes the target over, which writes the file at `path`; `threads` may prepare its pages.
  QueuedWriter(api::IH5Writer* target, const std::string& path, int threads);
  // Drops the writes that have not begun: a file given up on gets nothing more.
  ~QueuedWriter() override;
  QueuedWriter(const QueuedWriter&) = delete;
  QueuedWriter& operator=(const QueuedWriter&) = delete;

  std::string getFilename() override;
  void attachAttributeInt(const std::string& path, const std::string& name, const int& value) override;
  void attachAttributeDouble(const std::string& path, const std::string& name, const double& value) override;
  int readAttributeInt(const std::string& path, const std::string& name) override;
  double readAttributeDouble(const std::string& path, const std::string& name) override;
  int getNumberObjs(const std::string& path) override;
  bool existDataset(const std::string& path) override;

  void writeIntScalar(const std::string& path, const int& value) override;
  void writeDoubleScalar(const std::string& path, const double& value) override;
  void writeIntVecVec(const std::string& path, const std::vector<std::vector<int>>& rows) override;
  void writeDoubleVecVec(const std::string& path, const std::vector<std::vector<double>>& rows) override;
  void writeIntArray(const std::string& path, const int& rows, const int& columns, const int* const* data) override;
  void writeDoubleArray(const std::string& path, const int& rows, const int& columns,
                        const double* const* data) override;
  void writeStringVec(const std::string& path, const int& count, const std::vector<std::string>& strings) override;
  void writeOutputArray(const std::string& path, int rows, int columns, const std::string& type, const void* values,
                        double time) override;
  void reserveSpace(long long bytes) override;
  void close() override;
  void abandon() override;

 private:
  void post(std::function<void()> write);
  // Returns once every posted write has run; throws the failure of one.
  void wait();
  void drop();
  void run();
  void preparePages(std::size_t bytes) const;

  std::unique_ptr<api::IH5Writer> m_target;
  std::string m_path;
  int m_threads;
  std::mutex m_mutex;
  std::condition_variable m_changed;
  std::deque<std::function<void()>> m_writes;
  bool m_busy = false;
  bool m_stop = false;
  std::exception_ptr m_failure;
  std::thread m_thread;
};

}  // namespace setup
