// Standard error as the backends write it, for tests that link no backend.
#include <iostream>

#include "framework/process.hpp"

namespace fw::process {

void write_stderr_line(std::string_view line) { std::cerr << line << '\n' << std::flush; }

}  // namespace fw::process
