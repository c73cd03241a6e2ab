/*
 * Collects rows first and measures them only when printing, because a column's width depends on
 * its widest cell in any row, the header included.
 */
#include "TextTable.hpp"

#include <algorithm>

namespace kor_example {

namespace {

// Width on screen: UTF-8 continuation bytes take no column of their own.
std::size_t displayWidth(std::string const& text)
{
    // The letter é is the bytes C3 A9: A9 & C0 is 80, so only C3 counts and the width is 1.
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

} // namespace

TextTable::TextTable(std::vector<std::string> header)
{
    m_rows.push_back(std::move(header));
}

void TextTable::addRow(std::vector<std::string> row)
{
    m_rows.push_back(std::move(row));
}

void TextTable::print(std::ostream& out, std::string const& indent) const
{
    std::vector<std::size_t> widths;
    for (auto const& row : m_rows) {
        // Rows may differ in length: widths grows to the longest row and never shrinks.
        widths.resize(std::max(widths.size(), row.size()), 0);
        for (std::size_t column = 0; column < row.size(); ++column) {
            widths[column] = std::max(widths[column], displayWidth(row[column]));
        }
    }
    for (auto const& row : m_rows) {
        std::string line = indent;
        for (std::size_t column = 0; column < row.size(); ++column) {
            line += row[column];
            if (column + 1 < row.size()) {
                // Cannot go below 2, since widths holds the column's maximum: a cell of width 3 in
                // a column of width 5 gets 4 spaces.
                line.append(widths[column] - displayWidth(row[column]) + 2, ' ');
            }
        }
        out << line << '\n';
    }
}

} // namespace kor_example
