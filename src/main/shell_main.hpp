#pragma once

namespace talvex {

// The program's entry: assembles the application and hands the main thread to the event loop.
void shell_main();

}  // namespace talvex
