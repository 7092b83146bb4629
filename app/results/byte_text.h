#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <string>
#include <string_view>

namespace vazere {

// Names and paths from disk are bytes that need not be UTF-8. These helpers turn them into text
// for the screen and for ordering; nothing made here is ever used to reach a file.

// The code points of `bytes` read as UTF-8. Each byte that is not part of a valid sequence
// becomes U+DC80 + byte, so distinct byte strings stay distinct and order consistently.
std::u32string code_points(std::string_view bytes);

// `bytes` as the window shows them, by the scanner's one display rule (path_text): on one line,
// and two different byte strings never read the same.
QString display_text(std::string_view bytes);

// `bytes` as text for another program to use (the clipboard): exactly the path when the bytes are
// well-formed UTF-8, which any program reads back as the same bytes; otherwise display_text(), the
// closest a text can come.
QString handed_over_text(std::string_view bytes);

// A size as the window shows it: the scanner's size text ("12.5 MB").
QString size_text(std::uint64_t size_bytes);

// The file:// URI of the absolute `path` (bytes, as the file system names it), for a program that
// takes URIs (text/uri-list): every byte but '/' and the unreserved characters percent-encoded, so
// that it names exactly that file whatever its bytes.
QByteArray file_uri(std::string_view path);

// Sort key of a listed name: its code points, each lower-cased.
std::u32string lower_case_key(std::string_view bytes);

} // namespace vazere
