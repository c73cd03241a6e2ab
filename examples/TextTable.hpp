#pragma once
// Rows of text printed in aligned columns.

#include <ostream>
#include <string>
#include <vector>

namespace kor_example {

class TextTable {
public:
    explicit TextTable(std::vector<std::string> header);

    void addRow(std::vector<std::string> row);

    // Every line starts with `indent`; columns are two spaces apart, each as
    // wide as its widest cell.
    void print(std::ostream& out, std::string const& indent) const;

private:
    std::vector<std::vector<std::string>> m_rows; // the header first
};

} // namespace kor_example
