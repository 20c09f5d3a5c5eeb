#include "engine/Log.h"
#include "tools/WebIconMaker.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    // The tool reports its own errors, one line each.
    engine::Log::SetConsoleEnabled(false);
    return WebIconMaker::Run(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
