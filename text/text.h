#pragma once

#include <string>

namespace text {

// A text of the program: GBK (code page 936) bytes, never holding a NUL byte. Lengths and
// positions count bytes; positions are 1-based and -1 means "not found".
using Text = std::string;

}  // namespace text
