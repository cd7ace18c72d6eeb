#pragma once

#include <QMetaType>
#include <QString>

#include <nlohmann/json.hpp>

#include <utility>

namespace gui {

// Pages, programs and command files are numbered differently (the file types count
// from 0, the others keep 0 for "none"): map between them by tables, never by arithmetic.
enum class ViewType { Welcome = 0, Setup = 1, Simulation = 2, Results = 3 };
enum class ProcessType { None = 0, Setup = 1, Simulation = 2, Results = 3 };
enum class FileType { Setup = 0, Simulation = 1, Results = 2 };

// Simulation builds and precisions; the word of a type names the program build.
enum class HardwareType { seq = 0, omp = 1, cuda = 2, cudaC = 3, cudaO = 4 };
enum class PrecisionType { Double = 0, Single = 1 };

// A value tagged with what it stands for, so that documents of different command
// files cannot be swapped by accident where they travel side by side.
template <class Tag, class T>
class TaggedValue {
 public:
  TaggedValue() = default;
  explicit TaggedValue(T value) : m_value(std::move(value)) {}
  const T& value() const { return m_value; }

 private:
  T m_value{};
};

struct SetupFileTypeTag {};
struct SimulationFileTypeTag {};
struct ResultsFileTypeTag {};

using SetupJson = TaggedValue<SetupFileTypeTag, nlohmann::json>;
using SimulationJson = TaggedValue<SimulationFileTypeTag, nlohmann::json>;
using ResultsJson = TaggedValue<ResultsFileTypeTag, nlohmann::json>;

// Why each command file could not be read or parsed ("line 3, column 7: ..."); empty
// for a file that was read, or that does not exist.
struct ReadErrors {
  QString setup;
  QString simulation;
  QString results;

  QString& of(FileType type);
  const QString& of(FileType type) const;
};

// Registers the types above under their full names, so that they can travel in
// queued signals and QSignalSpy; safe to call more than once.
void registerMetaTypes();

}  // namespace gui

Q_DECLARE_METATYPE(gui::ViewType)
Q_DECLARE_METATYPE(gui::ProcessType)
Q_DECLARE_METATYPE(gui::FileType)
Q_DECLARE_METATYPE(gui::HardwareType)
Q_DECLARE_METATYPE(gui::PrecisionType)
Q_DECLARE_METATYPE(gui::SetupJson)
Q_DECLARE_METATYPE(gui::SimulationJson)
Q_DECLARE_METATYPE(gui::ResultsJson)
Q_DECLARE_METATYPE(gui::ReadErrors)
