#pragma once
#include <string>
#include <vector>

#include "api/ContentID.h"
#include "api/ICommandFileReader.h"
#include "api/IContent.h"

namespace setup {

// Steps shared by the boundary, source, interpolation and modification contents.

// Whether the name is in the list, and its position there (-1 when absent).
bool isListed(const std::vector<std::string>& list, const std::string& name);
int positionOf(const std::vector<std::string>& list, const std::string& name);

// The series file names of COLLECTSERIES, whose positions are the series indices.
std::vector<std::string> seriesFileList(api::IContent* const& content);

// Prints " -> <label><n>" and stores n as the content's single integer.
void storeCount(api::IContent* const& content, api::ICommandFileReader* const& reader, const std::string& label, int n,
                bool const& write);

// The three-part report of an item that the names contents reject.
void reportInvalidItem(const std::string& heading, const std::string& key, const std::vector<std::string>& errors);

// Column j of row r := the value of entry j of data row r when it is a constant, else the
// unset marker; so are the columns after the row's last entry.
void constantValueTable(api::IContent* const& content, ContentID countContent, ContentID dataRows, bool const& write);

// One entry of a data row: the row, the entry index and the position of its kind tag.
struct RowEntry {
  unsigned int row;
  int entry;
  int position;
};
// Every entry of the given kind, by row and then entry index.
std::vector<RowEntry> entriesOfKind(api::IContent* const& dataRows, int kind);

// Stores a list of integer rows as the content's data.
void storeIntRows(api::IContent* const& content, const std::vector<std::vector<int>>& rows);

// n = the count content's integer; row r := the given columns of row r of the info content.
void copyInfoColumns(api::IContent* const& content, ContentID infoContent, ContentID countContent,
                     const std::vector<unsigned int>& columns, bool const& write);

}  // namespace setup
