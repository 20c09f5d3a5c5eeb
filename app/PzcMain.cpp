#include "engine/Log.h"
#include "tools/PzcTool.h"

#include <iostream>
#include <locale>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    // Entries are ordered by the user's collation; a broken locale setting falls back to byte order.
    try {
        std::locale::global(std::locale(std::locale::classic(), "", std::locale::collate));
    } catch (const std::runtime_error&) {
    }
    // The tool reports its own errors, one line each.
    engine::Log::SetConsoleEnabled(false);
    return PzcTool::Run(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
