#include "line_format.h"

#include "path_text.h"
#include "vazere_scanner.h"

namespace vazere::cli {

std::string hit_line(std::string_view category, const ResidueItem& item) {
    std::string line;
    line.append(category);
    line += '\t';
    line += std::to_string(item.size_bytes);
    line += '\t';
    line += item.size_text;
    line += '\t';
    line += path_text(item.path);
    line += '\n';
    return line;
}

} // namespace vazere::cli
