/*
 * Keeps the reader and model as borrowed pointers that its destructor leaves alone.
 */
#include "results/BaseFormat.h"

namespace results {

BaseFormat::BaseFormat(api::IResultReader* const& reader, api::IModel* const& model, const std::string& baseName)
    : m_reader(reader), m_model(model), m_baseName(baseName) {}

BaseFormat::~BaseFormat() = default;

}  // namespace results
