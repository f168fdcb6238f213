/*
 * Passes the words after the program name to RunVmfTool and returns its result as the exit code.
 */
#include "content/vmf/VmfTool.h"

#include <iostream>

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    return RunVmfTool(args, std::cout, std::cerr);
}
