/*
 * Enters shell_main, and gives exit code 0 if that returns.
 */
#include "main/shell_main.hpp"

int main() { talvex::shell_main(); }
